#include "core/utf16.h"

namespace varnolt::core {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void putUtf16(Utf16String& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<Utf16Unit>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<Utf16Unit>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<Utf16Unit>(0xDC00 + (cp & 0x3FF)));
  }
}

void putUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

void appendUtf16(Utf16String& out, std::string_view utf8) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      out.push_back(c);
      ++i;
      continue;
    }
    const std::size_t extra = c >= 0xF0 && c < 0xF5 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    bool ok = extra > 0 && i + extra < n;
    char32_t cp = c & (0x3F >> extra);
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      ok = (s[i + k] & 0xC0) == 0x80;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    const bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    if (!ok || overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      putUtf16(out, kReplacement);
      ++i;
      continue;
    }
    putUtf16(out, cp);
    i += extra + 1;
  }
}

Utf16String toUtf16(std::string_view utf8) {
  Utf16String out;
  out.reserve(utf8.size());
  appendUtf16(out, utf8);
  return out;
}

void appendUtf8(std::string& out, const Utf16Unit* units, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const char32_t u = units[i];
    if (u < 0x80) {
      out.push_back(static_cast<char>(u));
    } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 &&
               units[i + 1] <= 0xDFFF) {
      putUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      putUtf8(out, kReplacement);
    } else {
      putUtf8(out, u);
    }
  }
}

std::string toUtf8(const Utf16Unit* units, std::size_t count) {
  std::string out;
  out.reserve(count);
  appendUtf8(out, units, count);
  return out;
}

}  // namespace varnolt::core
