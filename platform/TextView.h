// Private to the layer: the multi-line edit box, shown by a plain-text view. Its text is addressed as
// the program sees it, with every line break the two characters CR LF.
#pragma once

#include <QPlainTextEdit>

namespace textview {

// A read-only multi-line box (a log view) keeps at most this many characters. When an append passes
// the limit, whole lines are dropped from the top down to three quarters of it, so the box stays
// quick and its memory bounded however long the session runs.
constexpr int kLogCapacity = 1'000'000;

void Setup(QPlainTextEdit* view, bool readOnly, bool horizontalScroll);
QString Text(const QPlainTextEdit* view);
void SetText(QPlainTextEdit* view, const QString& text);

}  // namespace textview
