/*
 * Builds the About box once in its constructor, with the icon, version and two fixed lines of text
 * in a grid and an OK button that accepts. DoModal then shows it through the shared modal helper
 * under the box's resource ID and returns that helper's result.
 */
#include "ui/AboutDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "res/Images.h"
#include "res/Resource.h"
#include "res/Version.h"
#include "ui/Modal.h"

// The icon spans the three text rows in column 0, the text sits in column 1, and OK is in column
// 2. Every widget has the dialog as parent, so Qt deletes them with it.
CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Quenlith"));
    auto* layout = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(QString::fromLatin1(res::kIcon32)));
    icon->setAccessibleName(QStringLiteral("Quenlith"));
    layout->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    // The version as major.minor.
    layout->addWidget(
        new QLabel(QStringLiteral("Quenlith Version ") + QString::fromLatin1(res::kShortVersion), this), 0,
        1);
    layout->addWidget(new QLabel(QStringLiteral("Rolls characters until the stats are right"), this), 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Built on Qt 6"), this), 2, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, 2, Qt::AlignTop);
}

// The box keeps no state, so it can be shown again with the same result.
int CAboutDlg::DoModal() {
    return ui::RunModal(*this, IDD_ABOUTBOX);
}
