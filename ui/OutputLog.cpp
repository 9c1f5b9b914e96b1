// The output log: what is shown at its end, in which style, and a reader's view and selection kept.
#include <QScrollBar>
#include <algorithm>
#include <string>
#include <utility>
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

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Makes each line end of `text` ("\r\n", "\n\r", a lone "\r" or a lone "\n") the CR LF at which the log
// breaks lines, and changes nothing else. `pending` is the lone CR or LF that ended the text before,
// whose partner may open this one (the link read the two apart); it becomes the one this text ends with.
void MendLineEnds(std::string& text, char& pending) {
    if (text.empty())
        return;
    const char before = std::exchange(pending, 0);
    size_t at = text.find_first_of("\r\n");
    if (at == std::string::npos)
        return;
    size_t from = 0;
    if (at == 0 && before && text[0] != before) {
        from = 1;
        at = text.find_first_of("\r\n", 1);
    }
    std::string out;
    out.reserve(text.size() + 16);
    for (; at != std::string::npos; at = text.find_first_of("\r\n", from)) {
        out.append(text, from, at - from).append("\r\n");
        from = at + 1;
        if (from < text.size() && IsLineEnd(text[from]) && text[from] != text[at])
            ++from;
        else if (from == text.size())
            pending = text[at];
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
}

// Whether the player holds a place in the log that new text must leave alone: a selection, or the caret
// of the focused log away from its end (as a screen reader's user walks the lines one by one).
bool HoldsPlace(const LogView& log, long long selStart, long long selEnd) {
    return selStart != selEnd || (log.hasFocus() && selEnd != log.Length());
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
    // Only the server's text is read in pieces that may split a line end.
    char none = 0;
    MendLineEnds(text, from == OutputFrom::kServer ? m_logLineEnd : none);
    if (from != OutputFrom::kServer)
        m_logLineEnd = 0;
    if ((from == OutputFrom::kProgram || from == OutputFrom::kRemark) && !text.empty()) {
        // The program's own texts stand on lines of their own, wherever the server's last line stopped.
        if (LogEndsMidLine())
            text.insert(0, "\r\n");
        if (!text.ends_with("\r\n"))
            text += "\r\n";
    }

    // Only the server's text goes into the roll block.
    if (from != OutputFrom::kServer)
        m_rollBlock.reset();
    WriteAtLogEnd(text, from, false);
}

void CQuenlithDlg::ReplaceRollBlock() {
    LogView& log = *m_editOutput;
    const int last = log.LineCount() - 1;
    long long selStart = 0, selEnd = 0;
    log.Selection(selStart, selEnd);
    // A place the player holds in the block keeps the block: it is left where it is. Else a caret walking
    // the focused log would lose its line to each roll and go back to the end before the next is reached.
    if (m_rollBlock && !(HoldsPlace(log, selStart, selEnd) && std::max(selStart, selEnd) > BlockStart())) {
        m_logLineEnd = 0;  // a CR that ended the block goes with it
        WriteAtLogEnd({}, OutputFrom::kServer, true);
        return;
    }
    m_rollBlock = LogPlace{last, log.LineLength(last)};
}

long long CQuenlithDlg::BlockStart() const {
    const LogView& log = *m_editOutput;
    const int line = std::min(m_rollBlock->line, log.LineCount() - 1);
    return log.LineStart(line) + std::min<long long>(m_rollBlock->column, log.LineLength(line));
}

void CQuenlithDlg::WriteAtLogEnd(const std::string& text, OutputFrom from, bool inBlock) {
    // A player who has scrolled away from the end to read, holds a selection, or walks the focused log
    // with the caret (as a screen reader's user does) keeps the view, the selection and the caret: the
    // text still goes to the end, and the view follows it again from the end.
    LogView& log = *m_editOutput;
    long long selStart = 0, selEnd = 0;
    log.Selection(selStart, selEnd);
    const QScrollBar* bar = log.verticalScrollBar();
    const bool reading = HoldsPlace(log, selStart, selEnd) || bar->value() < bar->maximum();
    const int linesBefore = log.LineCount();
    const int startLine = log.LineAt(selStart);
    const int endLine = log.LineAt(selEnd);
    const long long startColumn = selStart - log.LineStart(startLine);
    const long long endColumn = selEnd - log.LineStart(endLine);

    const long long end = log.Length();
    int removed = 0;
    if (inBlock) {
        log.SetSelection(BlockStart(), end);
        removed = linesBefore - 1 - std::min(m_rollBlock->line, linesBefore - 1);
        log.ReplaceSelection({});
    } else {
        log.SetSelection(end, end);
    }
    if (!reading)
        log.ShowCaret();
    InsertOutput(text, from);

    // Lines dropped from the top to keep the log's size take the selection's and the block's places up
    // with them.
    int breaks = 0;
    for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2)
        ++breaks;
    const int dropped = linesBefore - removed + breaks - log.LineCount();
    if (m_rollBlock && dropped > 0)
        m_rollBlock = m_rollBlock->line < dropped
                          ? LogPlace{}
                          : LogPlace{m_rollBlock->line - dropped, m_rollBlock->column};
    if (!reading)
        return;
    const auto kept = [&](int line, long long column) {
        line -= dropped;
        if (line < 0)
            return 0LL;
        if (line >= log.LineCount())
            return log.Length();  // in the block's text taken out
        return std::min(log.LineStart(line) + column, log.Length());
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
