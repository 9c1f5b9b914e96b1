#include "ui/QuenlithDlg.h"

void CQuenlithDlg::AppendOutput(CString text) {
    // Every line end becomes the CR LF pair at which the box breaks lines. "\n\r" is one line end;
    // "\r\n" is taken as two.
    text.Replace("\n\r", "CRLF");
    text.Replace("\r", "CRLF");
    text.Replace("\n", "CRLF");
    text.Replace("CRLF", "\r\n");

    const int lastLineStart = m_editOutput.LineIndex(m_editOutput.GetLineCount() - 1);
    const int end = lastLineStart + m_editOutput.LineLength(lastLineStart);
    m_editOutput.SetSel(end, end);
    m_editOutput.ScrollCaret();
    m_editOutput.ReplaceSel(text, FALSE);
}
