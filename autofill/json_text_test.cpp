/*
 * Checks both directions of the JSON array code: what the encoder writes must decode to the same
 * strings, broken UTF-8 must turn into a fixed number of replacement characters, and the decoder
 * must refuse text that is not one whole array of strings.
 */
#include "autofill/json_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelterra::autofill {
namespace {

TEST(JsonTextTest, StringArraysRoundTrip) {
  // The NUL case gives its length, 8 (3 + 1 + 4), because a string built from the bare literal
  // would end at "nul".
  const std::vector<std::vector<std::string>> cases = {
      {},
      {""},
      {"INPUT", "email", "TEXTAREA", ""},
      {"quote \" backslash \\ slash /", "tab\tline\nreturn\r", std::string("nul\0byte", 8)},
      {"\x01\x1f\x7f", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBF\xBF"},
      {"'); alert(1); ('", "</script><script>alert(1)</script>", "${x}`"},
  };
  for (const auto& texts : cases) {
    const std::string json = JsonStringArray(texts);
    EXPECT_EQ(ParseJsonStringArray(json), texts) << json;
  }
}

TEST(JsonTextTest, InvalidUtf8BecomesReplacementCharacters) {
  // The number of U+FFFD is part of the check: a lead byte cut short gives one, but F4 90 80 80
  // gives four, one for each byte. The literal is split after \xFF because the hex escape would
  // otherwise take in the "b".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a\xFF"
       "b",
       "\"a\xEF\xBF\xBD"
       "b\""},
      {"\xC3", "\"\xEF\xBF\xBD\""},                                                  // cut short
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                                  // overlong
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // a surrogate
      {"\xF4\x90\x80\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // > U+10FFFF
      {"\x80", "\"\xEF\xBF\xBD\""},
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json);
}

TEST(JsonTextTest, ReadsWhatJsonStringifyWrites) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {R"(["INPUT","e\u00e9","\ud83d\ude00"])", {"INPUT", "e\xC3\xA9", "\xF0\x9F\x98\x80"}},
      {R"(["\ud800","\udc00x","\ud800\u0041"])",
       {"\xEF\xBF\xBD", "\xEF\xBF\xBDx",
        "\xEF\xBF\xBD"
        "A"}},
      {R"(["\b\f\/\u0000"])", {std::string("\b\f/\0", 4)}},
      {" [ \"a\" , \"b\" ]\n", {"a", "b"}},
  };
  for (const auto& [json, texts] : cases) EXPECT_EQ(ParseJsonStringArray(json), texts) << json;
}

TEST(JsonTextTest, RefusesEveryTextCutShort) {
  const std::string json = JsonStringArray({"INPUT", "caf\xC3\xA9 \"x\"", "\x01", "TEXTAREA"});
  // Stops one short of the full size, since the whole text is valid.
  for (std::size_t length = 0; length < json.size(); ++length) {
    EXPECT_EQ(ParseJsonStringArray(json.substr(0, length)), std::nullopt) << length;
  }
}

TEST(JsonTextTest, RefusesWhatIsNotAnArrayOfStrings) {
  for (const std::string json :
       {"", "null", "{}", "\"a\"", "[1]", "[null]", "[\"a\",]", "[,]", "[\"a\" \"b\"]", "[\"a\"]x",
        "[\"a\"][]", "[\"\\x\"]", "[\"\\u12\"]", "[\"\\u12g4\"]", "[\"a\nb\"]", "[\"unclosed]"}) {
    EXPECT_EQ(ParseJsonStringArray(json), std::nullopt) << json;
  }
}

}  // namespace
}  // namespace pelterra::autofill
