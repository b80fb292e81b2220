#include <gtest/gtest.h>

#include "core/utf16.h"

namespace varnolt::core {
namespace {

TEST(Utf16, RoundTripsEveryKindOfCharacter) {
  for (const std::string& text : std::vector<std::string>{"", "plain", "O'Brien \"quoted\" `tick`", "Grüße, Zürich", "日本語テキスト",
                                 "emoji 😀 and 𝄞 clef", std::string("nul\0inside", 10), "line\nbreak\ttab"}) {
    const Utf16String wide = toUtf16(text);
    EXPECT_EQ(toUtf8(wide.data(), wide.size()), text);
  }
}

TEST(Utf16, EncodesCharactersOutsideTheBasicPlaneAsSurrogatePairs) {
  const Utf16String wide = toUtf16("😀");
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[0], 0xD83D);
  EXPECT_EQ(wide[1], 0xDE00);
}

TEST(Utf16, ReplacesMalformedInputInsteadOfReadingPastIt) {
  struct Case {
    std::string utf8;
    std::string expected;
  };
  for (const Case& c : {Case{"\xC3", "\xEF\xBF\xBD"}, Case{"a\xE2\x82", "a\xEF\xBF\xBD\xEF\xBF\xBD"},
                        Case{"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"}, Case{"\xED\xA0\x80x", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDx"}}) {
    const Utf16String wide = toUtf16(c.utf8);
    EXPECT_EQ(toUtf8(wide.data(), wide.size()), c.expected);
  }
  const Utf16Unit lone[] = {0xD800, 'x'};
  EXPECT_EQ(toUtf8(lone, 2), "\xEF\xBF\xBDx");
}

}  // namespace
}  // namespace varnolt::core
