// The message box and the file dialog, shown for real and answered from inside their own event loop, as
// the user would answer them; and answered in advance, as the window's tests have them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sys/FileDialog.h"
#include "sys/MessageBox.h"
#include "sys/Seams.h"

namespace {

// Runs `answer` on the modal window of type T as soon as it is up.
template <typename T>
void WhenUp(std::function<void(T&)> answer) {
    QTimer::singleShot(0, [answer] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        answer(*window);
    });
}

}  // namespace

TEST(MessageBoxTest, ShowsTheTextWithOkInsideTheProgramsHold) {
    int holds = 0;
    sys::SetAroundMessageBox([&](const std::function<void()>& show) {
        ++holds;
        show();
    });
    std::optional<std::string> seen;
    WhenUp<QMessageBox>([&](QMessageBox& box) {
        seen = box.text().toStdString();
        EXPECT_EQ(box.windowTitle(), "Quenlith");
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        EXPECT_EQ(box.standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        box.accept();
    });
    sys::ShowMessage("Please enter a whole number.", sys::MessageIcon::Warning);
    sys::SetAroundMessageBox(nullptr);
    EXPECT_EQ(seen, "Please enter a whole number.");
    EXPECT_EQ(holds, 1);
}

TEST(MessageBoxTest, AnsweredBoxesAreRecordedAndNotShown) {
    sys::seams::AnswerMessageBoxes(true);
    sys::ShowMessage("Failed to load settings.txt");
    sys::ShowMessage("Failed to write settings.txt");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    sys::seams::AnswerMessageBoxes(false);
    EXPECT_EQ(sys::seams::TakeMessageBoxTexts(),
              (std::vector<std::string>{"Failed to load settings.txt", "Failed to write settings.txt"}));
    EXPECT_TRUE(sys::seams::TakeMessageBoxTexts().empty());
}

TEST(FileDialogTest, TheChosenPathOrNothingWhenCancelled) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString chosen = folder.filePath("commands on accept.txt");
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    WhenUp<QFileDialog>([&](QFileDialog& dialog) {
        dialog.selectFile(chosen);
        QMetaObject::invokeMethod(&dialog, "accept");  // a protected slot
    });
    EXPECT_EQ(sys::ChooseFileToOpen(nullptr), chosen.toStdString());

    WhenUp<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(sys::ChooseFileToOpen(nullptr), std::nullopt);
    EXPECT_EQ(sys::seams::TakeFileDialogCount(), 2);
}
