// Private to the layer: a read-only value the program writes, often many times a second (the current
// stats and the roll count), shown without a box. It keeps its text and paints it, and nothing more:
// a new value costs a comparison and a request to paint, where a general label would also clear its
// layout, look for a shortcut and tell the accessibility layer on every change. A screen reader still
// reads it, as static text named by its label; it is not told of each new value, which would flood it
// while the program rolls.
#pragma once

#include <QHash>
#include <QStaticText>
#include <QString>
#include <QWidget>

#include "ui/widgets/GlyphTable.h"

class ValueLabel : public QWidget {
public:
    explicit ValueLabel(QWidget* parent);

    const QString& Text() const;
    void SetText(const QString& text);
    // Shows an unsigned number in decimal, as SetText(QString::number(value)) would; the text is made
    // only when it is painted or read.
    void SetNumber(unsigned value);
    // Counts the changes of the text, so that a reader can tell whether it still holds what it read.
    const unsigned& Changes() const { return m_changes; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Changed();

    mutable QString m_text;
    unsigned m_number = 0;
    bool m_hasNumber = false;          // the text is m_number's
    mutable bool m_textStale = false;  // and is yet to be made from it
    unsigned m_changes = 0;
    bool m_paintAsked = false;              // a paint is asked for and has not come yet
    QHash<QString, QStaticText> m_layouts;  // the texts shown lately, laid out in the label's font
    // A count or a total is a new text at almost every roll: digits are drawn from their glyphs.
    widgets::GlyphTable m_digits;
};
