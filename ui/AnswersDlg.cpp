#include "ui/AnswersDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "res/Resource.h"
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
    auto* rerollLabel = new QLabel(QStringLiteral("Reroll answer"), this);
    auto* acceptLabel = new QLabel(QStringLiteral("Accept answer"), this);
    rerollLabel->setBuddy(m_editReroll);
    acceptLabel->setBuddy(m_editAccept);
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
    layout->addWidget(
        new QLabel(QStringLiteral("Each is sent as a line of its own; left empty, n and y."), this), 2, 0, 1,
        3);
    setTabOrder(m_editReroll, m_editAccept);
}

int CAnswersDlg::DoModal() {
    m_editReroll->setText(ToQ(m_strReroll));
    m_editAccept->setText(ToQ(m_strAccept));
    const int result = ui::RunModal(*this, IDD_ANSWERS);
    if (result == IDOK) {
        m_strReroll = FromQ(m_editReroll->text());
        m_strAccept = FromQ(m_editAccept->text());
    }
    return result;
}
