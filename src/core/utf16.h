#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varnolt::core {

// ODBC's wide characters under unixODBC are UTF-16 code units.
using Utf16Unit = std::uint16_t;
using Utf16String = std::basic_string<Utf16Unit>;

// Appends the UTF-16 form of UTF-8 text; malformed bytes become U+FFFD.
void appendUtf16(Utf16String& out, std::string_view utf8);
Utf16String toUtf16(std::string_view utf8);

// Appends the UTF-8 form of UTF-16 text; unpaired surrogates become U+FFFD.
void appendUtf8(std::string& out, const Utf16Unit* units, std::size_t count);
std::string toUtf8(const Utf16Unit* units, std::size_t count);

}  // namespace varnolt::core
