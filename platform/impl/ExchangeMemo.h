// Private to the layer: what the last data exchange saw in one control. A pull reads every box for
// every server line, and most boxes have not changed since the last one. A control that tells of its
// changes (an edit box, a combo box, a button, a value label) is counted; while the count stands, a
// value read or written at that count is the control's value, and the control is not asked again.
// Other controls are read every time, and their text is converted again only when the toolkit hands
// out a different string than last time (it hands out the same shared one until the text changes).
#pragma once

#include <QObject>
#include <QString>

#include "platform/CString.h"
#include "platform/impl/WidgetText.h"

struct ExchangeMemo {
    explicit ExchangeMemo(QWidget* control);
    ExchangeMemo(const ExchangeMemo&) = delete;
    ExchangeMemo& operator=(const ExchangeMemo&) = delete;

    QWidget* const widget;
    const platform::TextKind kind;

    // A text or a check state noted at change count `at` still holds.
    bool TextHolds(bool noted, unsigned at) const { return noted && textChanges && *textChanges == at; }
    bool CheckHolds(unsigned at) const { return hasCheck && checkChanges && *checkChanges == at; }
    unsigned TextNow() const { return textChanges ? *textChanges : 0; }
    bool TextWatched() const { return textChanges != nullptr; }
    unsigned CheckNow() const { return checkChanges ? *checkChanges : 0; }

    // The number last read from or written to the box, the text it then showed, and the change count.
    bool hasNumber = false;
    unsigned number = 0;
    QString numberSeen;
    unsigned numberAt = 0;
    // The text last read from the control, as the toolkit gave it and converted.
    bool hasText = false;
    CString text;
    QString textSeen;
    unsigned textAt = 0;
    bool hasCheck = false;
    int check = 0;
    unsigned checkAt = 0;
    // The last text a combo box was given by a push, and the count after it: the same push into the
    // same box selects the same entry.
    bool hasPushed = false;
    CString pushed;
    unsigned pushedAt = 0;
    // The bad text last reported for this box by a pull the program ran in the background; forgotten
    // once the box reads well, so the next bad value is reported once too.
    bool hasReported = false;
    CString reported;

private:
    // The control's counts of changes to its text and to its check state, or nullptr when it tells of
    // none (a static label's text, a button's caption).
    const unsigned* textChanges = nullptr;
    const unsigned* checkChanges = nullptr;
    unsigned m_ownChanges = 0;  // counted here from the toolkit control's signals
    QObject m_watch;            // the signals' receiver: they are cut when the memo goes
};
