#include "ui/RollStatsDlg.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 300;

constexpr unsigned kBack = 0xFFFFFF;
constexpr unsigned kAxis = 0x808080;
constexpr unsigned kBarBelow = 0xC0A080;    // a value under the wanted minimum (BGR)
constexpr unsigned kBarWanted = 0x50A050;   // at or above it
constexpr unsigned kWantedMark = 0x2020D0;  // the wanted minimum's line
constexpr unsigned kInk = 0x000000;

const char* const kStatNames[] = {"Str", "Int", "Wis", "Dex", "Con", "Other"};
const char* const kTotalTitle = "Total of the checked stats";

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Percent(double share) {
    return Fixed(share * 100.0, share >= 0.1 || share == 0 ? 1 : 3) + "%";
}

std::string Rolls(double rolls) {
    return rolls >= 1e9 ? Fixed(rolls, 0)
                        : std::to_string(static_cast<unsigned long long>(std::ceil(rolls - 1e-6)));
}

std::string Duration(double seconds) {
    if (seconds < 120)
        return Fixed(seconds, 0) + " s";
    if (seconds < 2 * 3600)
        return Fixed(seconds / 60, 1) + " min";
    if (seconds < 2 * 86400)
        return Fixed(seconds / 3600, 1) + " h";
    return Fixed(seconds / 86400, 1) + " days";
}

// What a chart shows, in words, for a screen reader: the wanted minimum, the share of the rolls at or
// above it, and the value that came up most often.
std::string ChartText(const char* title, const roll::Histogram& counts, unsigned wanted, bool checked) {
    std::string text =
        std::string(title) + (checked ? ", checked" : ", not checked") + ": wanted " + std::to_string(wanted);
    std::uint64_t rolls = 0, reaching = 0, most = 0;
    unsigned mostCommon = 0;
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

void DrawChart(CDC& dc, const CRect& area, const char* title, const roll::Histogram& counts, unsigned wanted,
               bool checked) {
    dc.FillSolidRect(area, kBack);
    const int line = std::max(1, dc.GetTextHeight());
    const std::string heading =
        std::string(checked ? "[x] " : "[ ] ") + title + ", wanted " + std::to_string(wanted);
    dc.TextOut(2, 1, heading.c_str(), kInk);

    const int left = 4, right = area.Width() - 4;
    const int top = line + 3, bottom = area.Height() - line - 2;
    dc.Line(left, bottom, right, bottom, kAxis);
    if (counts.empty() || right <= left || bottom <= top)
        return;

    // The values from the lowest seen (or wanted) to the highest, each a bar of equal width.
    const unsigned low = std::min(counts.begin()->first, wanted);
    const unsigned high = std::max(counts.rbegin()->first, wanted);
    const double width = double(right - left) / double(high - low + 1);
    std::uint64_t most = 1;
    for (const auto& [value, count] : counts)
        most = std::max(most, count);
    for (const auto& [value, count] : counts) {
        const int x0 = left + int((value - low) * width);
        const int x1 = std::max(x0 + 1, left + int((value - low + 1) * width) - 1);
        const int h = int(double(bottom - top) * double(count) / double(most));
        dc.FillSolidRect(CRect{x0, bottom - h, x1, bottom}, value >= wanted ? kBarWanted : kBarBelow);
    }
    const int mark = left + int((wanted - low) * width);
    dc.Line(mark, top, mark, bottom + 2, kWantedMark);
    const std::string lowText = std::to_string(low), highText = std::to_string(high);
    dc.TextOut(left, bottom + 1, lowText.c_str(), kInk);
    dc.TextOut(right - dc.GetTextWidth(highText.c_str()), bottom + 1, highText.c_str(), kInk);
}
}  // namespace

double StatsClockSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

CRollStatsDlg::CRollStatsDlg(roll::RollStats& stats, const roll::RollForm& form, CWnd* parent)
    : CDialog(IDD, parent), m_stats(stats), m_form(form) {}

const MessageMap* CRollStatsDlg::GetMessageMap() const {
    static const MessageMap map = MessageMapBuilder<CRollStatsDlg>(CDialog::GetMessageMap())
                                      .OnTimer(&CRollStatsDlg::OnTimer)
                                      .OnDrawItem(&CRollStatsDlg::OnDrawItem)
                                      .OnClicked(IDC_STATS_CLEAR, &CRollStatsDlg::OnClear);
    return &map;
}

BOOL CRollStatsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    Refresh();
    SetTimer(kRefreshTimer, kRefreshMs, nullptr);
    return TRUE;
}

void CRollStatsDlg::OnTimer(UINT_PTR) {
    // The rolls are counted without this window hearing of each, so it looks for new ones here.
    if (IsWindowVisible())
        Refresh();
}

void CRollStatsDlg::OnCancel() {
    CDialog::OnCancel();  // hides the window; it is shown again from the window menu
}

void CRollStatsDlg::OnClear() {
    m_stats.Clear();
    Refresh();
}

void CRollStatsDlg::Refresh() {
    if (CWnd* text = GetDlgItem(IDC_STATS_TEXT))
        text->SetWindowText(Summary(m_stats, m_form));
    // The charts' words follow the wanted values too, which change without a roll.
    for (int index = 0; index < roll::kStatCount; ++index)
        if (CWnd* chart = GetDlgItem(IDC_STATS_CHART + index))
            chart->SetWindowText(ChartText(kStatNames[index], m_stats.Counts(index + 1),
                                           m_form.m_nWanted[index], m_form.UseOf(index + 1) != 0)
                                     .c_str());
    if (CWnd* chart = GetDlgItem(IDC_STATS_TOTAL_CHART))
        chart->SetWindowText(
            ChartText(kTotalTitle, m_stats.Totals(m_form), m_form.m_nWantedTotal, m_form.m_bUseTotal != 0)
                .c_str());
    if (m_shownRolls != m_stats.Rolls()) {
        m_shownRolls = m_stats.Rolls();
        for (int id = IDC_STATS_CHART; id <= IDC_STATS_TOTAL_CHART; ++id)
            if (CWnd* chart = GetDlgItem(id))
                chart->Invalidate();
    }
}

void CRollStatsDlg::OnDrawItem(int id, CDC* dc) {
    CWnd* chart = GetDlgItem(id);
    if (!chart || !dc)
        return;
    CRect area;
    chart->GetClientRect(&area);
    if (id == IDC_STATS_TOTAL_CHART) {
        DrawChart(*dc, area, kTotalTitle, m_stats.Totals(m_form), m_form.m_nWantedTotal,
                  m_form.m_bUseTotal != 0);
    } else if (id >= IDC_STATS_CHART && id < IDC_STATS_CHART + roll::kStatCount) {
        const int index = id - IDC_STATS_CHART;
        DrawChart(*dc, area, kStatNames[index], m_stats.Counts(index + 1), m_form.m_nWanted[index],
                  m_form.UseOf(index + 1) != 0);
    }
}

CString CRollStatsDlg::Summary(const roll::RollStats& stats, const roll::RollForm& form) {
    std::string text = "Rolls seen: " + std::to_string(stats.Rolls()) + "\n";
    if (stats.Rolls() == 0)
        return CString((text + "No rolls yet.").c_str());

    std::uint64_t basedOn = 0;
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
        const double expected = 1.0 / p;
        text += "Expected rolls to a qualifying one: " + Rolls(expected);
        if (pace > 0)
            text += ", about " + Duration(expected / pace);
        text += "\nHalf of the time within " + Rolls(roll::RollsForChance(p, 0.5)) +
                " rolls, nine in ten within " + Rolls(roll::RollsForChance(p, 0.9)) + " rolls\n";
    }
    text += "Pace over the last minute of rolling: " + Fixed(pace, 1) + " rolls per second";
    return CString(text.c_str());
}
