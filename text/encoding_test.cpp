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
  for (const std::string s : {"caf\xE9", "\xC3", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80",
                              "\xF4\x90\x80\x80", "\x80", "ab\xFF"}) {
    EXPECT_FALSE(IsValidUtf8(s)) << testing::PrintToString(s);
  }
}

TEST(EncodingTest, Windows1252FilesAreConverted) {
  EXPECT_EQ(DecodeFileText("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(DecodeFileText("\x80 \x93q\x94"), "\xE2\x82\xAC \xE2\x80\x9Cq\xE2\x80\x9D");
  EXPECT_EQ(Windows1252ToUtf8("\x81\xFF"), "\xC2\x81\xC3\xBF");
}

}  // namespace
}  // namespace pelterra::text
