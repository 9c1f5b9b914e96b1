#include <cstring>

#include "roll/ParseBuilder.h"
#include "ui/QuenlithDlg.h"

namespace {
// The program's own remarks in the log: dark blue on pale amber, a pair that no server colour gives.
constexpr TextStyle kRemarkStyle{TextStyle::Rgb(0x1A, 0x23, 0x7E), TextStyle::Rgb(0xFF, 0xEC, 0xB3), false};
}  // namespace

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

void CQuenlithDlg::HintUnmatchedStatLine(const CString& line) {
    // Most lines carry no digit at all; they are passed over without splitting them into words.
    if (m_bHintShown || !std::strpbrk(static_cast<const char*>(line), "0123456789") ||
        roll::CountStatNumbers(static_cast<const char*>(line)) < 3)
        return;
    m_bHintShown = TRUE;
    const int lastLineStart = m_editOutput.LineIndex(m_editOutput.GetLineCount() - 1);
    if (m_editOutput.LineLength(lastLineStart) > 0)
        AppendOutput("\r\n");
    m_editOutput.SetTextStyle(kRemarkStyle);
    AppendOutput(
        "[Quenlith] This looks like a stat line, but the parse string does not match it. "
        "Right-click it and choose \"Use as parse string\" to make one from it.\r\n");
    m_editOutput.SetTextStyle(TextStyle{});
}
