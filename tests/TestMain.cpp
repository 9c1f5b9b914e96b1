#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window keeps its size and place in the user's settings: tests keep theirs apart.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quenlith"));
    QApplication::setApplicationName(QStringLiteral("Quenlith"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
