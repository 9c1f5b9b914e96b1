// The server's text and the boxes' are 8-bit: each byte is the code point of the same number, and a
// character the player types beyond that range becomes '?'.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace ui {

inline QString ToQ(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string FromQ(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace ui
