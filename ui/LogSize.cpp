// The log's size in character cells, told to the telnet stage for a server that asks for the window's
// size: the columns that fit between its margins and the whole lines that fit in its height.
#include <QFontMetrics>
#include <cmath>

#include "ui/QuenlithDlg.h"
#include "ui/widgets/LogView.h"

namespace {
// Pixels between the log's edge and its text, on the left and on the right.
constexpr int kLogMargin = 3;
}  // namespace

void CQuenlithDlg::TellLogSize() {
    if (!m_pTelnet || !m_editOutput)
        return;
    const QWidget* view = m_editOutput->viewport();
    const double cell = m_editOutput->CellWidth();
    const int room = view->width() - 2 * kLogMargin;
    const int line = QFontMetrics(m_editOutput->font()).lineSpacing();
    const auto columns = room > 0 && cell > 0 ? static_cast<unsigned>(std::floor(room / cell)) : 0u;
    const auto rows = line > 0 && view->height() > 0 ? static_cast<unsigned>(view->height() / line) : 0u;
    m_pTelnet->SetWindowSize(columns, rows);
}
