#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "roll/Escapes.h"
#include "ui/QuenlithDlg.h"

void CQuenlithDlg::AppendOutput(CString text, OutputFrom from) {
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

    // The server's colours carry from one line to the next; the program's own texts start afresh in the
    // box's style and leave the server's state for its next line.
    ansi::Parser own;
    ansi::Parser& parser = from == OutputFrom::kServer ? m_ansiServer : own;
    const char* bytes = text;
    if (!parser.InSequence() && !roll::HasEscape(bytes)) {
        m_editOutput.SetTextStyle(parser.Style());
        m_editOutput.ReplaceSel(bytes, FALSE);
        return;
    }
    // The box takes text up to its first zero byte.
    std::vector<ansi::Run> runs;
    parser.Feed(std::string_view(bytes, std::strlen(bytes)), runs);
    std::string piece;
    for (const ansi::Run& run : runs) {
        piece.assign(run.text);
        m_editOutput.SetTextStyle(run.style);
        m_editOutput.ReplaceSel(piece.c_str(), FALSE);
    }
}
