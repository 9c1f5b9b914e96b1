#include "tests/DialogFixture.h"

TEST_F(DialogTest, OpensWithTheDefaultsShown) {
    Open();
    SaveScreenshot("main-window.png");
    EXPECT_EQ(Text(IDC_STATUS), "Ready");
    EXPECT_EQ(Text(IDC_WANT_STR), "8");
    EXPECT_EQ(Text(IDC_WANT_TOTAL), "80");
}
