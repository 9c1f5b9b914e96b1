// The window grows: the log takes all the room the window gains, the other controls keep their size and
// places around it, the first size is the smallest, and the size is kept for the next run.
#include <QApplication>
#include <QFontMetrics>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <map>

#include "tests/DialogFixture.h"
#include "tests/support/SpinUntil.h"

namespace {

class GrowTest : public DialogTest {
protected:
    std::map<int, QRect> Places() const {
        std::map<int, QRect> places;
        for (int id = IDOK; id <= IDC_SELECT_FILE; ++id)
            if (QWidget* control = dlg->Control(id))
                places[id] = control->geometry();
        return places;
    }
};

TEST_F(GrowTest, LogTakesTheRoomTheWindowGrowsBy) {
    Open();
    const QSize first = dlg->size();
    EXPECT_EQ(first, QSize(597, 431));
    EXPECT_EQ(dlg->minimumSize(), first) << "the first size is the smallest";
    EXPECT_TRUE(dlg->windowFlags() & Qt::WindowMaximizeButtonHint);
    const std::map<int, QRect> before = Places();

    dlg->resize(1600, 1000);
    const int wider = 1600 - first.width(), taller = 1000 - first.height();
    const std::map<int, QRect> after = Places();
    for (const auto& [id, place] : before) {
        const QRect now = after.at(id);
        if (id == IDC_OUTPUT)
            EXPECT_EQ(now, place.adjusted(0, 0, wider, taller)) << "the log";
        else if (id == IDC_SEND_TEXT || id == IDC_SEND)
            EXPECT_EQ(now, place.translated(0, taller)) << "below the log: control " << id;
        else
            EXPECT_EQ(now, place) << "above the log: control " << id;
    }
    const QWidget* log = dlg->m_editOutput;
    const int rows = log->height() / QFontMetrics(log->font()).height();
    EXPECT_GE(rows, 40) << "the log shows " << rows << " rows";

    dlg->resize(first);
    EXPECT_EQ(Places(), before) << "back at the first size, as it was";
    dlg->resize(300, 200);
    EXPECT_EQ(dlg->size(), first) << "no smaller than the first size";
}

TEST_F(GrowTest, MaximisedItFillsTheScreen) {
    Open();
    const QRect screen = dlg->screen()->availableGeometry();
    dlg->showMaximized();
    // The window with its frame takes the screen; the log takes what the window gained.
    ASSERT_TRUE(SpinUntil([&] { return dlg->frameGeometry().size() == screen.size(); }))
        << dlg->width() << "x" << dlg->height() << " on " << screen.width() << "x" << screen.height();
    EXPECT_GT(dlg->width(), 597);
    EXPECT_EQ(dlg->m_editOutput->width(), 497 + dlg->width() - 597);
    EXPECT_EQ(dlg->m_editOutput->height(), 125 + dlg->height() - 431);
}

TEST_F(GrowTest, SizeIsKeptForTheNextRun) {
    Open();
    dlg->resize(1200, 800);
    dlg->OnCancel();
    ASSERT_TRUE(dlg->HasEnded());
    Open();
    EXPECT_EQ(dlg->size(), QSize(1200, 800));
    EXPECT_EQ(dlg->m_editOutput->size(), QSize(497 + 1200 - 597, 125 + 800 - 431));
}

}  // namespace
