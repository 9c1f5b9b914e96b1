// The log's size in character cells, told to the telnet stage for a server that asks for the window's
// size: the columns a row wraps at and the rows that fit in its height.
#include "ui/QuenlithDlg.h"
#include "ui/widgets/LogView.h"

void CQuenlithDlg::TellLogSize() {
    if (!m_pTelnet || !m_editOutput)
        return;
    m_pTelnet->SetWindowSize(static_cast<unsigned>(m_editOutput->Columns()),
                             static_cast<unsigned>(m_editOutput->VisibleRows()));
}
