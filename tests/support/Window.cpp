/*
 * Lets tests drive the main window without a user. TempFolder gives a throwaway folder and
 * InFolder makes it the current directory for a while; OpenWindow uses both, so that Create reads
 * the chosen settings.txt. AnswerEveryEffect sets every seam so nothing modal or noisy happens.
 * Controls are then reached by their numbers through dlg.Control and handled according to their
 * widget type. The log's size is measured in character cells and turned into the report a telnet
 * server would receive.
 */
#include "tests/support/Window.h"

#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <fstream>
#include <system_error>

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include "sys/Seams.h"
#include "ui/Latin1.h"
#include "ui/Modal.h"
#include "ui/widgets/LogView.h"
#include "ui/widgets/ValueLabel.h"

using ui::FromQ;
using ui::ToQ;

namespace testsupport {

// mkdtemp fills in the XXXXXX in place, so the pattern then holds the name of the folder it made.
// On failure m_dir stays empty, Made is false and the destructor does nothing.
TempFolder::TempFolder(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()))
        m_dir = pattern;
}

TempFolder::~TempFolder() {
    if (m_dir.empty())
        return;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

bool TempFolder::WriteFile(const std::string& name, const std::string& content) const {
    // Opened in binary mode with truncation, so the file holds exactly `content`: no line ends are
    // translated and nothing is left from before. The stream's state after the write is the
    // result.
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return static_cast<bool>(out);
}

// The old directory is captured in the initializer, before the change. These are the throwing
// overloads of current_path, so a folder that cannot be entered throws.
InFolder::InFolder(const TempFolder& folder) : m_old(std::filesystem::current_path()) {
    std::filesystem::current_path(folder.Dir());
}

InFolder::~InFolder() {
    std::filesystem::current_path(m_old);
}

void AnswerEveryEffect() {
    sys::seams::AnswerMessageBoxes(true);
    sys::seams::AnswerFileDialogs(std::nullopt);
    sys::seams::WhileFileDialogOpen(nullptr);
    sys::seams::RecordSounds(true);
    sys::seams::RecordProcesses(true);
    sys::seams::RecordNotifications(true);
    sys::seams::RecordAlerts(true);
    ui::AnswerDialogs(IDOK);
    // Called last, so whatever the seams recorded before this call is dropped and a test starts
    // with empty records.
    ForgetRecords();
}

// Each Take call returns its record and empties it; the returned values are discarded here.
void ForgetRecords() {
    sys::seams::TakeMessageBoxTexts();
    sys::seams::TakeFileDialogCount();
    sys::seams::TakeSounds();
    sys::seams::TakeProcesses();
    sys::seams::TakeNotifications();
    sys::seams::TakeAlerts();
    ui::TakeDialogs();
}

bool OpenWindow(CQuenlithDlg& dlg, const TempFolder& folder, const std::optional<std::string>& settings,
                bool show) {
    if (settings && !folder.WriteFile("settings.txt", *settings))
        return false;
    // The folder is the current directory only until this function returns, which covers Create
    // and the LoadSettings it runs.
    const InFolder in(folder);
    if (!dlg.Create())
        return false;
    if (show) {
        dlg.show();
        QApplication::setActiveWindow(&dlg);
    }
    return true;
}

// The first widget type that matches takes the text. An id with no control (a null pointer fails
// every cast) or a control of none of these types is left as it is.
void SetText(CQuenlithDlg& dlg, int id, const std::string& text) {
    QWidget* control = dlg.Control(id);
    if (auto* box = qobject_cast<QLineEdit*>(control))
        box->setText(ToQ(text));
    else if (auto* combo = qobject_cast<QComboBox*>(control))
        combo->setEditText(ToQ(text));
    else if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(ToQ(text));
    else if (auto* value = dynamic_cast<ValueLabel*>(control))
        value->SetText(ToQ(text));
    else if (auto* log = dynamic_cast<LogView*>(control))
        log->SetText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(ToQ(text));
}

// Checks the widget types in the same order as SetText, and gives an empty string when none
// matches or the id names no control.
std::string Text(const CQuenlithDlg& dlg, int id) {
    QWidget* control = dlg.Control(id);
    if (auto* box = qobject_cast<QLineEdit*>(control))
        return FromQ(box->text());
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return FromQ(combo->currentText());
    if (auto* label = qobject_cast<QLabel*>(control))
        return FromQ(label->text());
    if (auto* value = dynamic_cast<ValueLabel*>(control))
        return FromQ(value->Text());
    if (auto* log = dynamic_cast<LogView*>(control))
        return log->Text();
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return FromQ(button->text());
    return {};
}

// click() presses and releases the button, so its handlers run as on a user's click; a control
// that is not a button is ignored.
void Click(CQuenlithDlg& dlg, int id) {
    if (auto* button = qobject_cast<QAbstractButton*>(dlg.Control(id)))
        button->click();
}

// Returns false both for an unchecked button and for an id that is not a button.
bool Checked(const CQuenlithDlg& dlg, int id) {
    auto* button = qobject_cast<QAbstractButton*>(dlg.Control(id));
    return button && button->isChecked();
}

void SetChecked(CQuenlithDlg& dlg, int id, bool checked) {
    if (auto* button = qobject_cast<QAbstractButton*>(dlg.Control(id)))
        button->setChecked(checked);
}

bool Enabled(const CQuenlithDlg& dlg, int id) {
    QWidget* control = dlg.Control(id);
    return control && control->isEnabled();
}

std::string LogText(const CQuenlithDlg& dlg) {
    return dlg.m_editOutput->Text();
}

Cells LogCells(const CQuenlithDlg& dlg) {
    const LogView& log = *dlg.m_editOutput;
    const QWidget* view = log.viewport();
    // For example, a viewport 646 pixels wide with a CellWidth of 8 gives (646 - 6) / 8 = 80
    // columns, and a height of 400 with a line spacing of 16 gives 25 rows. Integer division drops
    // any partial cell.
    const int lineHeight = QFontMetrics(log.font()).lineSpacing();
    return {static_cast<unsigned>((view->width() - 6) / log.CellWidth()),
            static_cast<unsigned>(view->height() / lineHeight)};
}

// Each value is written high byte first. For 80 columns and 255 rows the payload is 0, 80, 0, 255,
// 255: the low byte of the rows, 255, is doubled, and a high byte of 255 would be doubled the same
// way.
std::string NawsReport(Cells cells) {
    std::string report = "\xff\xfa\x1f";
    for (const unsigned value : {cells.columns, cells.rows})
        for (const unsigned byte : {value >> 8, value & 0xFF}) {
            report += static_cast<char>(byte);
            if (byte == 0xFF)
                report += static_cast<char>(byte);
        }
    return report + "\xff\xf0";
}

}  // namespace testsupport
