/*
 * Pins down which byte sequences count as UTF-8 and how Windows-1252 text converts in both
 * directions.
 */
#include "text/encoding.h"

#include <gtest/gtest.h>

namespace pelterra::text {
namespace {

TEST(EncodingTest, ValidUtf8IsKept) {
  for (const std::string s : {"", "plain", "caf\xC3\xA9", "\xE2\x82\xAC 5", "\xF0\x9F\x98\x80"}) {
    EXPECT_TRUE(IsValidUtf8(s)) << s;
    EXPECT_EQ(DecodeFileText(s), s);
  }
}

TEST(EncodingTest, InvalidUtf8Rejected) {
  // In order: a sequence without its continuation bytes, two more cut short, an overlong slash, a
  // surrogate, a code point past U+10FFFF, a lone continuation byte, and FF, which UTF-8 does not
  // use.
  for (const std::string s : {"caf\xE9", "\xC3", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80",
                              "\xF4\x90\x80\x80", "\x80", "ab\xFF"}) {
    EXPECT_FALSE(IsValidUtf8(s)) << testing::PrintToString(s);
  }
}

TEST(EncodingTest, Windows1252FilesAreConverted) {
  EXPECT_EQ(DecodeFileText("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(DecodeFileText("\x80 \x93q\x94"), "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D");
  // 0x81 has no character in Windows-1252 and comes out as the control U+0081.
  EXPECT_EQ(Windows1252ToUtf8("\x81\xFF"), "\xC2\x81\xC3\xBF");
}

TEST(EncodingTest, Windows1252RoundTripsEveryByteAndRefusesWhatItCannotCarry) {
  std::string every_byte;
  // Starts at 1, so NUL is not among the bytes tried.
  for (int b = 1; b < 256; ++b) every_byte += static_cast<char>(b);
  EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(every_byte)), every_byte);
  EXPECT_EQ(Utf8ToWindows1252("\xE2\x82\xAC caf\xC3\xA9"), "\x80 caf\xE9");
  EXPECT_FALSE(Utf8ToWindows1252("\xE2\x9C\x93").has_value());      // a check mark
  EXPECT_FALSE(Utf8ToWindows1252("\xF0\x9F\x98\x80").has_value());  // an emoji
  EXPECT_FALSE(Utf8ToWindows1252("caf\xE9").has_value());           // not UTF-8
}

}  // namespace
}  // namespace pelterra::text
