#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace {
// The roll statistics, options and trusted certificates kept per game: one test's are no other's,
// though the ports of two may be the same.
class ForgetKeptStats : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        QSettings settings;
        settings.remove(QStringLiteral("rollStats"));
        settings.remove(QStringLiteral("bestWithin"));
        settings.remove(QStringLiteral("trustedCertificates"));
        settings.remove(QStringLiteral("game"));
    }
};
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quenlith"));
    QApplication::setApplicationName(QStringLiteral("Quenlith"));
    // The window keeps its size and place in the user's settings: each test process keeps its own, apart
    // from the user's and from the other processes', and removed when it ends.
    const QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetKeptStats);
    return RUN_ALL_TESTS();
}
