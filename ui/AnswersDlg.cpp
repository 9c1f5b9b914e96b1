/*
 * Holds the Answers window: the constructor lays out the edit boxes, checkbox and buttons once.
 * Callers such as EditAnswers fill m_strReroll, m_strAccept, m_nLimit and m_bBestWithin, then call
 * DoModal. DoModal copies those fields into the widgets, runs the window modally, and copies the
 * widget values back only when the result is IDOK. After Cancel, the fields keep the values the
 * caller set.
 */
#include "ui/AnswersDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "res/Resource.h"
#include "roll/ParseEntry.h"
#include "ui/Latin1.h"
#include "ui/Modal.h"

using ui::FromQ;
using ui::ToQ;

CAnswersDlg::CAnswersDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Answers"));
    auto* layout = new QGridLayout(this);
    m_editReroll = new QLineEdit(this);
    m_editAccept = new QLineEdit(this);
    m_editReroll->setAccessibleName(QStringLiteral("Reroll answer"));
    m_editAccept->setAccessibleName(QStringLiteral("Accept answer"));
    m_editLimit = new QLineEdit(this);
    m_editLimit->setAccessibleName(QStringLiteral("Rolls allowed"));
    m_editLimit->setAccessibleDescription(QStringLiteral(
        "How many rolls the server shows before it keeps one by itself or hangs up; 0 for none"));
    // The validator accepts only empty text or up to six digits, so the limit box never holds a
    // sign or letters.
    m_editLimit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), m_editLimit));
    auto* rerollLabel = new QLabel(QStringLiteral("Reroll answer"), this);
    auto* acceptLabel = new QLabel(QStringLiteral("Accept answer"), this);
    // A buddy lets the label's shortcut move focus to its edit box.
    rerollLabel->setBuddy(m_editReroll);
    acceptLabel->setBuddy(m_editAccept);
    auto* limitLabel = new QLabel(QStringLiteral("Rolls allowed"), this);
    limitLabel->setBuddy(m_editLimit);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(rerollLabel, 0, 0);
    layout->addWidget(m_editReroll, 0, 1);
    layout->addWidget(ok, 0, 2);
    layout->addWidget(acceptLabel, 1, 0);
    layout->addWidget(m_editAccept, 1, 1);
    layout->addWidget(cancel, 1, 2);
    layout->addWidget(limitLabel, 2, 0);
    layout->addWidget(m_editLimit, 2, 1);
    m_checkBest = new QCheckBox(QStringLiteral("Keep the best within the limit (this game)"), this);
    // The checkbox goes in row 4 and the explanation below is added in row 3. The grid orders them
    // by row, not by the order of the calls, so the checkbox ends up under the explanation.
    layout->addWidget(m_checkBest, 4, 0, 1, 3);
    layout->addWidget(
        new QLabel(QStringLiteral("Each answer is sent as a line of its own; left empty, n and y.\n"
                                  "Rolls allowed: the rolls the server shows before it keeps one or hangs "
                                  "up;\nthe last one waits for you. 0 or empty: no limit."),
                   this),
        3, 0, 1, 3);
    // Sets the Tab order through the three edit boxes and then the checkbox.
    setTabOrder(m_editReroll, m_editAccept);
    setTabOrder(m_editAccept, m_editLimit);
    setTabOrder(m_editLimit, m_checkBest);
}

int CAnswersDlg::DoModal() {
    m_editReroll->setText(ToQ(m_strReroll));
    m_editAccept->setText(ToQ(m_strAccept));
    // A limit of 0 is shown as an empty box, which the label explains also means no limit.
    m_editLimit->setText(m_nLimit ? QString::number(m_nLimit) : QString());
    m_checkBest->setChecked(m_bBestWithin);
    const int result = ui::RunModal(*this, IDD_ANSWERS);
    if (result == IDOK) {
        m_strReroll = FromQ(m_editReroll->text());
        m_strAccept = FromQ(m_editAccept->text());
        // The limit text is turned back into a number by roll::ReadLimit, the same helper the
        // entry code uses.
        m_nLimit = roll::ReadLimit(FromQ(m_editLimit->text()));
        m_bBestWithin = m_checkBest->isChecked();
    }
    return result;
}
