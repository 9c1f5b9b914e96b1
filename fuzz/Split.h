// Inputs that carry two texts: the first runs up to the first 0x00 or 0x01 byte, the second is the
// rest. With no such byte the second is empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace fuzzwin {

inline std::pair<std::string, std::string> SplitInput(const std::uint8_t* data, std::size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    std::size_t i = 0;
    while (i < size && data[i] != 0x00 && data[i] != 0x01)
        ++i;
    std::string first(text, i);
    std::string second = i < size ? std::string(text + i + 1, size - i - 1) : std::string();
    return {std::move(first), std::move(second)};
}

}  // namespace fuzzwin
