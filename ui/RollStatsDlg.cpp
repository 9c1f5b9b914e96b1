/*
 * Builds the roll statistics window: a grid of bar charts, one for each stat and one for the total
 * of the checked stats, above a plain-text summary of chances, expected rolls and times. The
 * dialog reads the shared stats and form by reference and never copies them. While the window is
 * visible, a 300 ms timer calls Refresh, which rewrites the summary and each chart's window title
 * (the words a screen reader speaks). It repaints the charts only when the roll count changed.
 * Each Chart widget paints by calling back into DrawChartOf with its index, which picks a stat's
 * histogram or the totals.
 */
#include "ui/RollStatsDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QStyleOptionFocusRect>
#include <QStylePainter>

#include "roll/BestWithin.h"
#include "roll/RollSession.h"
#include "ui/widgets/Accessible.h"

namespace {
constexpr int kRefreshMs = 300;

const QColor kBack(0xFF, 0xFF, 0xFF);
const QColor kAxis(0x80, 0x80, 0x80);
const QColor kBarBelow(0x80, 0xA0, 0xC0);    // a value under the wanted minimum
const QColor kBarWanted(0x50, 0xA0, 0x50);   // at or above it
const QColor kWantedMark(0xD0, 0x20, 0x20);  // the wanted minimum's line
const QColor kInk(0x00, 0x00, 0x00);

const char* const kStatNames[] = {"Str", "Int", "Wis", "Dex", "Con", "Other"};
const char* const kTotalTitle = "Total of the checked stats";

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Percent(double share) {
    // Below ten percent, three decimals keep a small chance from reading as nothing: a share of
    // 0.00042 gives "0.042%", 0.25 gives "25.0%", and zero gives "0.0%".
    return Fixed(share * 100.0, share >= 0.1 || share == 0 ? 1 : 3) + "%";
}

std::string Rolls(double rolls) {
    // Under a billion, the count is rounded up after taking off 1e-6, so 1/0.05 reads "20" rather
    // than "21" from floating error, and 12.3 reads "13"; larger counts are printed with %.0f and
    // never go through the integer cast.
    return rolls >= 1e9 ? Fixed(rolls, 0)
                        : std::to_string(static_cast<unsigned long long>(std::ceil(rolls - 1e-6)));
}

std::string Duration(double seconds) {
    // Each unit is used from two of the next smaller one, so the number stays readable: 90 gives
    // "90 s", 150 gives "2.5 min", 10800 gives "3.0 h".
    if (seconds < 120)
        return Fixed(seconds, 0) + " s";
    if (seconds < 2 * 3600)
        return Fixed(seconds / 60, 1) + " min";
    if (seconds < 2 * 86400)
        return Fixed(seconds / 3600, 1) + " h";
    return Fixed(seconds / 86400, 1) + " days";
}

// With a server that limits the rolls: the chance that one qualifies within the rolls it still allows,
// and what to do when that is small. `left` is the form's count, empty with no limit.
std::string WithinLimit(double p, const std::string& left) {
    if (left.empty())
        return {};
    // Text that does not start with digits reads as 0 here and so takes the "none" branch below.
    const unsigned rolls = static_cast<unsigned>(std::strtoul(left.c_str(), nullptr, 10));
    if (rolls == 0)
        return "Rolls left: none; the roll shown is the last the server allows\n";
    const double chance = roll::ChanceWithin(p, rolls);
    std::string text = "Chance of a qualifying roll within the " + std::to_string(rolls) + " roll" +
                       (rolls == 1 ? "" : "s") + " left: about " + Percent(chance);
    // Less likely than not: the player had better know before the last roll comes.
    if (chance < 0.5)
        text += "; out of reach for this limit: lower the minimums or keep the best";
    return text + "\n";
}

// With Best within the limit on: the least total kept for each number of rolls left, or why it still
// keeps to the minimums.
std::string BestWithinLimit(const roll::RollStats& stats, const roll::RollForm& form) {
    if (!form.m_bBestWithin || form.m_strRollsLeft.empty())
        return {};
    // The plan is only made once enough rolls of this game were seen; until then the line says how
    // far along that count is.
    if (stats.Rolls() < roll::RollSession::kRollsForBest)
        return "Best within the limit: " + std::to_string(stats.Rolls()) + " of the " +
               std::to_string(roll::RollSession::kRollsForBest) +
               " rolls it needs seen on this game; until then, the minimums and the hold of the last roll\n";
    const auto left = static_cast<unsigned>(std::strtoul(form.m_strRollsLeft.c_str(), nullptr, 10));
    // With no rolls left, nothing is added; WithinLimit has already said that none remain.
    if (left == 0)
        return {};
    const roll::BestPlan plan = roll::PlanBest(stats.Totals(form), left);
    std::string text = "Best within the limit keeps a total of at least";
    // The next few, as the window has room for; the rest follow as the count falls.
    for (unsigned k = left; k >= 1 && k + 6 > left; --k)
        text += std::string(k == left ? " " : ", ") + std::to_string(plan.threshold[k]) + " with " +
                std::to_string(k) + " left";
    return text + "; expected total kept " + Fixed(plan.expected[left], 1) + "\n";
}

// What a chart shows, in words, for a screen reader: the wanted minimum, the share of the rolls at or
// above it, and the value that came up most often.
std::string ChartText(const char* title, const roll::Histogram& counts, unsigned wanted, bool checked) {
    std::string text =
        std::string(title) + (checked ? ", checked" : ", not checked") + ": wanted " + std::to_string(wanted);
    std::uint64_t rolls = 0, reaching = 0, most = 0;
    unsigned mostCommon = 0;
    // The histogram is walked in ascending value order, and the strict > keeps the lowest of tied
    // values: counts {10:3, 12:3} give 10 as the most common.
    for (const auto& [value, count] : counts) {
        rolls += count;
        if (value >= wanted)
            reaching += count;
        if (count > most) {
            most = count;
            mostCommon = value;
        }
    }
    if (rolls == 0)
        return text + "; no rolls yet";
    return text + "; " + Percent(double(reaching) / double(rolls)) + " of " + std::to_string(rolls) +
           " rolls at or above it; most common value " + std::to_string(mostCommon);
}

void DrawChart(QPainter& painter, const QRect& area, const char* title, const roll::Histogram& counts,
               unsigned wanted, bool checked) {
    painter.fillRect(area, kBack);
    const QFontMetrics metrics = painter.fontMetrics();
    // The line height is kept at least 1 so the chart area below the title is never laid out from
    // zero.
    const int line = std::max(1, metrics.height());
    // `y` is the top of the text; adding the ascent turns it into the baseline drawText expects.
    auto text = [&](int x, int y, const std::string& words) {
        painter.setPen(kInk);
        painter.drawText(x, y + metrics.ascent(), QString::fromStdString(words));
    };
    text(2, 1, std::string(checked ? "[x] " : "[ ] ") + title + ", wanted " + std::to_string(wanted));

    const int left = 4, right = area.width() - 4;
    // Room is left above for the title line and below the axis for the low and high labels.
    const int top = line + 3, bottom = area.height() - line - 2;
    painter.setPen(kAxis);
    painter.drawLine(left, bottom, right, bottom);
    // The axis is drawn even with no rolls; the bars and labels need counts and an area with room.
    if (counts.empty() || right <= left || bottom <= top)
        return;

    // The values from the lowest seen (or wanted) to the highest, each a bar of equal width.
    const unsigned low = std::min(counts.begin()->first, wanted);
    const unsigned high = std::max(counts.rbegin()->first, wanted);
    // The wanted value is part of the range, so its mark always falls inside: values 8 to 15 with
    // 18 wanted give 11 slots of equal width.
    const double width = double(right - left) / double(high - low + 1);
    // Starting at 1 avoids a division by zero; the tallest bar fills the height from top to
    // bottom.
    std::uint64_t most = 1;
    for (const auto& [value, count] : counts)
        most = std::max(most, count);
    for (const auto& [value, count] : counts) {
        const int x0 = left + int((value - low) * width);
        // Each bar is at least one pixel wide, and the -1 leaves a gap of a pixel between
        // neighbouring values.
        const int x1 = std::max(x0 + 1, left + int((value - low + 1) * width) - 1);
        const int h = int(double(bottom - top) * double(count) / double(most));
        painter.fillRect(QRect(QPoint(x0, bottom - h), QPoint(x1 - 1, bottom - 1)),
                         value >= wanted ? kBarWanted : kBarBelow);
    }
    // The mark stands at the left edge of the wanted value's slot.
    const int mark = left + int((wanted - low) * width);
    painter.setPen(kWantedMark);
    painter.drawLine(mark, top, mark, bottom + 2);
    const std::string lowText = std::to_string(low), highText = std::to_string(high);
    text(left, bottom + 1, lowText);
    // The high label is right-aligned by its measured width.
    text(right - metrics.horizontalAdvance(QString::fromStdString(highText)), bottom + 1, highText);
}

// A chart the window paints; Tab reaches it, so that a screen reader speaks what it shows in words.
class Chart : public QWidget {
public:
    Chart(int index, CRollStatsDlg& owner, QWidget* parent)
        : QWidget(parent), m_index(index), m_owner(owner) {
        setProperty(widgets::kAreaProperty, true);
        // Only the keyboard gives the chart focus, so a click does not move it away from other
        // controls.
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The owner draws the picture; when focused, an inset focus frame is drawn over it.
        m_owner.DrawChartOf(m_index, painter, rect());
        if (hasFocus()) {
            QStylePainter frame(this);
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = rect().adjusted(1, 1, -1, -1);
            frame.drawPrimitive(QStyle::PE_FrameFocusRect, option);
        }
    }

private:
    int m_index;
    CRollStatsDlg& m_owner;
};
}  // namespace

double StatsClockSeconds() {
    using namespace std::chrono;
    // The steady clock does not jump with changes to the wall clock, so only differences between
    // its values mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

CRollStatsDlg::CRollStatsDlg(roll::RollStats& stats, const roll::RollForm& form, QWidget* parent)
    : QDialog(parent), m_stats(stats), m_form(form) {
    widgets::InstallAccessibleFactory();
    setWindowTitle(QStringLiteral("Roll statistics"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* charts = new QGridLayout;
    // Charts in two rows of four cells, the total of the checked stats two cells wide.
    for (int index = 0; index <= roll::kStatCount; ++index) {
        auto* chart = new Chart(index, *this, this);
        chart->setMinimumSize(index == roll::kStatCount ? 290 : 143, 120);
        m_charts[index] = chart;
        charts->addWidget(chart, index / 4, index % 4, 1, index == roll::kStatCount ? 2 : 1);
    }
    layout->addLayout(charts, 1);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setMinimumHeight(108);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    connect(clear, &QPushButton::clicked, this, [this] { OnClear(); });
    // reject only hides a modeless dialog, so the window and its timer stay and ShowModeless can
    // bring it back.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(clear);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    m_refresh.setInterval(kRefreshMs);
    // The rolls are counted without this window hearing of each, so it looks for new ones here.
    connect(&m_refresh, &QTimer::timeout, this, [this] {
        // The timer keeps running while the window is hidden, but the work is skipped.
        if (isVisible())
            Refresh();
    });
    // The first Refresh fills the text and titles before the window is shown.
    Refresh();
    m_refresh.start();
}

void CRollStatsDlg::ShowModeless() {
    show();
    raise();
    activateWindow();
}

void CRollStatsDlg::OnClear() {
    // The stats are shared by reference, so this empties the counts the rest of the program keeps
    // too.
    m_stats.Clear();
    Refresh();
}

void CRollStatsDlg::Refresh() {
    // The summary is rebuilt on every tick, because the pace and the wanted values change without
    // a new roll.
    m_text->setText(QString::fromStdString(Summary(m_stats, m_form)));
    // The charts' words follow the wanted values too, which change without a roll.
    for (int index = 0; index < roll::kStatCount; ++index)
        m_charts[index]->setWindowTitle(
            QString::fromStdString(ChartText(kStatNames[index], m_stats.Counts(index + 1),
                                             m_form.m_nWanted[index], m_form.UseOf(index + 1) != 0)));
    m_charts[roll::kStatCount]->setWindowTitle(QString::fromStdString(
        ChartText(kTotalTitle, m_stats.Totals(m_form), m_form.m_nWantedTotal, m_form.m_bUseTotal != 0)));
    // m_shownRolls starts at all ones, so the first Refresh always repaints the charts.
    if (m_shownRolls != m_stats.Rolls()) {
        m_shownRolls = m_stats.Rolls();
        for (QWidget* chart : m_charts)
            chart->update();
    }
}

std::string CRollStatsDlg::ChartTextOf(int index) const {
    // This gives the title set by the last Refresh, not one worked out now.
    return m_charts[index]->windowTitle().toStdString();
}

void CRollStatsDlg::DrawChartOf(int index, QPainter& painter, const QRect& area) const {
    // The last index is the total; stat charts are numbered from 0 here and from 1 for Counts and
    // UseOf.
    if (index == roll::kStatCount)
        DrawChart(painter, area, kTotalTitle, m_stats.Totals(m_form), m_form.m_nWantedTotal,
                  m_form.m_bUseTotal != 0);
    else
        DrawChart(painter, area, kStatNames[index], m_stats.Counts(index + 1), m_form.m_nWanted[index],
                  m_form.UseOf(index + 1) != 0);
}

std::string CRollStatsDlg::Summary(const roll::RollStats& stats, const roll::RollForm& form) {
    std::string text = "Rolls seen: " + std::to_string(stats.Rolls()) + "\n";
    if (stats.Rolls() == 0)
        return text + "No rolls yet.";

    std::uint64_t basedOn = 0;
    // basedOn is filled with the number of recent rolls the share covers.
    const double share = stats.ObservedShare(form, basedOn);
    text += "Would qualify under the wanted values now: " + Percent(share) + " of the last " +
            std::to_string(basedOn) + " rolls\n";
    const double p = stats.EstimatedChance(form);
    text += "Estimated chance per roll: " + Percent(p) + " (from " + std::to_string(stats.Rolls()) +
            " rolls, stats taken as independent)\n";
    const double pace = stats.Pace();
    if (p <= 0) {
        text += "Expected rolls to a qualifying one: none seen could qualify\n";
    } else {
        // With p = 0.02, 50 rolls are expected, and at a pace of 5 rolls a second that reads
        // "about 10 s".
        const double expected = 1.0 / p;
        text += "Expected rolls to a qualifying one: " + Rolls(expected);
        if (pace > 0)
            text += ", about " + Duration(expected / pace);
        text += "\nHalf of the time within " + Rolls(roll::RollsForChance(p, 0.5)) +
                " rolls, nine in ten within " + Rolls(roll::RollsForChance(p, 0.9)) + " rolls\n";
    }
    text += WithinLimit(p, form.m_strRollsLeft);
    text += BestWithinLimit(stats, form);
    // The pace line is the last one, so it takes no newline.
    text += "Pace over the last minute of rolling: " + Fixed(pace, 1) + " rolls per second";
    return text;
}
