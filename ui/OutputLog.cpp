#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/PlainText.h"
#include "ui/QuenlithDlg.h"

namespace {
using text::TextStyle;
// The program's own remarks in the log: dark blue on pale amber, a pair that no server colour gives.
constexpr TextStyle kRemarkStyle{TextStyle::Rgb(0x1A, 0x23, 0x7E), TextStyle::Rgb(0xFF, 0xEC, 0xB3), false};

// Control characters that neither show nor belong in copied text: C0 but for tab and the line ends,
// and DEL. BEL is dropped silently.
bool Invisible(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t' && c != '\r' && c != '\n') || u == 0x7F;
}

// Takes the invisible controls out of `text`; the common text without any is left untouched.
void DropInvisible(std::string& text) {
    const auto first = std::find_if(text.begin(), text.end(), Invisible);
    if (first != text.end())
        text.erase(std::remove_if(first, text.end(), Invisible), text.end());
}
}  // namespace

void CQuenlithDlg::AppendOutput(CString text, OutputFrom from) {
    // Every line end becomes the CR LF pair at which the box breaks lines. "\n\r" is one line end;
    // "\r\n" is taken as two.
    text.Replace("\n\r", "CRLF");
    text.Replace("\r", "CRLF");
    text.Replace("\n", "CRLF");
    text.Replace("CRLF", "\r\n");

    // A player who has scrolled away from the end to read, or holds a selection, keeps the view and the
    // selection: the text still goes to the end, and the view follows it again from the end.
    int selStart = 0, selEnd = 0;
    m_editOutput.GetSel(selStart, selEnd);
    const bool reading =
        selStart != selEnd || m_editOutput.GetScrollPos(SB_VERT) < m_editOutput.GetScrollLimit(SB_VERT);
    const int linesBefore = m_editOutput.GetLineCount();
    const int startLine = m_editOutput.LineFromChar(selStart);
    const int endLine = m_editOutput.LineFromChar(selEnd);
    const int startColumn = selStart - m_editOutput.LineIndex(startLine);
    const int endColumn = selEnd - m_editOutput.LineIndex(endLine);

    const int lastLineStart = m_editOutput.LineIndex(linesBefore - 1);
    const int end = lastLineStart + m_editOutput.LineLength(lastLineStart);
    m_editOutput.SetSel(end, end, reading);
    if (!reading)
        m_editOutput.ScrollCaret();
    InsertOutput(text, from);
    if (!reading)
        return;

    // Lines dropped from the top to keep the log's size take the selection's place up with them.
    int breaks = 0;
    for (const char* p = text; (p = std::strstr(p, "\r\n")) != nullptr; p += 2)
        ++breaks;
    const int dropped = linesBefore + breaks - m_editOutput.GetLineCount();
    const auto kept = [&](int line, int column) {
        return line < dropped ? 0 : m_editOutput.LineIndex(line - dropped) + column;
    };
    m_editOutput.SetSel(kept(startLine, startColumn), kept(endLine, endColumn), TRUE);
}

void CQuenlithDlg::InsertOutput(const CString& text, OutputFrom from) {
    // The server's colours carry from one line to the next; the program's own texts start afresh in the
    // box's style and leave the server's state for its next line.
    if (from == OutputFrom::kRemark) {
        m_editOutput.SetTextStyle(kRemarkStyle);
        m_editOutput.ReplaceSel(text, FALSE);
        return;
    }
    text::Parser own;
    text::Parser& parser = from == OutputFrom::kServer ? m_ansiServer : own;
    // The box takes text up to its first zero byte. Controls are taken out after the parser, which
    // needs BEL and escape to end and begin its sequences.
    std::string piece(static_cast<const char*>(text));
    if (!parser.InSequence() && !text::HasEscape(piece.c_str())) {
        DropInvisible(piece);
        m_editOutput.SetTextStyle(parser.Style());
        m_editOutput.ReplaceSel(piece.c_str(), FALSE);
        return;
    }
    // The spans may point into the text fed: each is copied out of it.
    const std::string fed = std::move(piece);
    std::vector<text::Span> spans;
    parser.Feed(fed, spans);
    for (const text::Span& span : spans) {
        piece.assign(span.text);
        DropInvisible(piece);
        m_editOutput.SetTextStyle(span.style);
        m_editOutput.ReplaceSel(piece.c_str(), FALSE);
    }
}
