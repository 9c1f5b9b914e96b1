// The answers window: the text sent to reroll a roll and the one sent to accept it, and the number of
// rolls the server allows, for one entry of the parse-string list.
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;

class CAnswersDlg : public QDialog {
public:
    explicit CAnswersDlg(QWidget* parent = nullptr);
    // Shows the answers below and, on OK, takes back what the boxes hold: IDOK or IDCANCEL.
    int DoModal();

    std::string m_strReroll;
    std::string m_strAccept;
    unsigned m_nLimit = 0;  // 0: no limit
    bool m_bBestWithin = false;

    QLineEdit* m_editReroll;
    QLineEdit* m_editAccept;
    QLineEdit* m_editLimit;
    QCheckBox* m_checkBest;
};
