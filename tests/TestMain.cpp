#include <gtest/gtest.h>

#include <QApplication>

#include "platform/Resources.h"
#include "res/Program.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    AfxSetProgramResources(res::Program());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
