// The output log: what is shown at its end, in which style, and a reader's view and selection kept.
#include <QScrollBar>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "text/PlainText.h"
#include "ui/QuenlithDlg.h"
#include "ui/widgets/LogView.h"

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

// Replaces every `from` in `text`, left to right, with `to`.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (text.find(from) == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    for (size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size())
        out.append(text, at, hit - at).append(to);
    out.append(text, at, std::string::npos);
    text = std::move(out);
}

// A zero byte shows nothing (servers pad with them); the text after it is kept.
void DropZeros(std::string& text) {
    const size_t zero = text.find('\0');
    if (zero != std::string::npos)
        text.erase(std::remove(text.begin() + static_cast<std::ptrdiff_t>(zero), text.end(), '\0'),
                   text.end());
}
}  // namespace

void CQuenlithDlg::AppendOutput(std::string text, OutputFrom from) {
    DropZeros(text);
    // Every line end becomes the CR LF pair at which the log breaks lines. "\n\r" is one line end;
    // "\r\n" is taken as two.
    ReplaceAll(text, "\n\r", "CRLF");
    ReplaceAll(text, "\r", "CRLF");
    ReplaceAll(text, "\n", "CRLF");
    ReplaceAll(text, "CRLF", "\r\n");

    // A player who has scrolled away from the end to read, or holds a selection, keeps the view and the
    // selection: the text still goes to the end, and the view follows it again from the end.
    LogView& log = *m_editOutput;
    long long selStart = 0, selEnd = 0;
    log.Selection(selStart, selEnd);
    const QScrollBar* bar = log.verticalScrollBar();
    const bool reading = selStart != selEnd || bar->value() < bar->maximum();
    const int linesBefore = log.LineCount();
    const int startLine = log.LineAt(selStart);
    const int endLine = log.LineAt(selEnd);
    const long long startColumn = selStart - log.LineStart(startLine);
    const long long endColumn = selEnd - log.LineStart(endLine);

    const long long end = log.Length();
    log.SetSelection(end, end);
    if (!reading)
        log.ShowCaret();
    InsertOutput(text, from);
    if (!reading)
        return;

    // Lines dropped from the top to keep the log's size take the selection's place up with them.
    int breaks = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
        ++breaks;
    const int dropped = linesBefore + breaks - log.LineCount();
    const auto kept = [&](int line, long long column) {
        return line < dropped ? 0 : log.LineStart(line - dropped) + column;
    };
    log.SetSelection(kept(startLine, startColumn), kept(endLine, endColumn));
}

void CQuenlithDlg::InsertOutput(const std::string& text, OutputFrom from) {
    LogView& log = *m_editOutput;
    // The server's colours carry from one line to the next; the program's own texts start afresh in the
    // log's style and leave the server's state for its next line.
    if (from == OutputFrom::kRemark) {
        log.SetInsertStyle(kRemarkStyle);
        log.ReplaceSelection(text);
        return;
    }
    text::Parser own;
    text::Parser& parser = from == OutputFrom::kServer ? m_ansiServer : own;
    // Controls are taken out after the parser, which needs BEL and escape to end and begin its
    // sequences.
    if (!parser.InSequence() && !text::HasEscape(text)) {
        if (std::none_of(text.begin(), text.end(), Invisible)) {
            log.SetInsertStyle(parser.Style());
            log.ReplaceSelection(text);
            return;
        }
        std::string piece = text;
        DropInvisible(piece);
        log.SetInsertStyle(parser.Style());
        log.ReplaceSelection(piece);
        return;
    }
    // The spans may point into the text fed, which outlives them here.
    std::vector<text::Span> spans;
    parser.Feed(text, spans);
    std::string piece;
    for (const text::Span& span : spans) {
        piece.assign(span.text);
        DropInvisible(piece);
        log.SetInsertStyle(span.style);
        log.ReplaceSelection(piece);
    }
}
