#include "core/text_case.h"

#include <locale.h>
#include <wctype.h>

#include "core/utf16.h"

namespace varnolt::core {
namespace {

// Lower-casing must not depend on the process's locale, which may be plain "C" and
// know no letters beyond ASCII.
locale_t unicodeLocale() {
  static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return locale;
}

wint_t lowerUnit(wint_t unit) {
  if (const locale_t locale = unicodeLocale()) return towlower_l(unit, locale);
  return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit;
}

wint_t upperUnit(wint_t unit) {
  if (const locale_t locale = unicodeLocale()) return towupper_l(unit, locale);
  return unit >= 'a' && unit <= 'z' ? unit - ('a' - 'A') : unit;
}

std::string EachUnit(std::string_view text, wint_t (*change)(wint_t)) {
  Utf16String wide = toUtf16(text);
  for (Utf16Unit& unit : wide) {
    // Surrogate halves are left alone; letters outside the basic plane keep their case.
    if (unit < 0xD800 || unit > 0xDFFF) unit = static_cast<Utf16Unit>(change(unit));
  }
  return toUtf8(wide.data(), wide.size());
}

}  // namespace

std::string ToLower(std::string_view text) { return EachUnit(text, lowerUnit); }

std::string ToUpper(std::string_view text) { return EachUnit(text, upperUnit); }

}  // namespace varnolt::core
