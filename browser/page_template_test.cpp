/*
 * Checks the escaping of single texts and the filling of whole templates, comparing the complete
 * output each time.
 */
#include "browser/page_template.h"

#include <gtest/gtest.h>

namespace pelterra::browser {
namespace {

TEST(EscapeHtmlTest, WritesMarkupCharactersAsReferencesAndKeepsTheRest) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"", ""},
      {"http://site.example/form?a=1", "http://site.example/form?a=1"},
      {"a&b", "a&amp;b"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\" onclick=\"x", "&quot; onclick=&quot;x"},
      {"it's", "it&#39;s"},
      {"café ✓", "café ✓"},  // UTF-8 passes through
  };
  // The input is printed on a failure, which tells which row of the table it was.
  for (const auto& c : cases) EXPECT_EQ(EscapeHtml(c.text), c.escaped) << c.text;
}

TEST(FillPageTemplateTest, ReplacesEachNamedPlaceEscapedAndOnlyOnce) {
  const std::map<std::string, std::string> values = {
      {"address", "http://x.example/?q=<b>\"{{reason}}\"</b>"}, {"reason", "refused & gone"}};
  EXPECT_EQ(FillPageTemplate("<a href=\"{{address}}\">{{address}}</a><p>{{reason}}</p>", values),
            "<a href=\"http://x.example/?q=&lt;b&gt;&quot;{{reason}}&quot;&lt;/b&gt;\">"
            "http://x.example/?q=&lt;b&gt;&quot;{{reason}}&quot;&lt;/b&gt;</a>"
            "<p>refused &amp; gone</p>");
}

TEST(FillPageTemplateTest, LeavesPlacesItHasNoValueForAndUnclosedBraces) {
  const std::map<std::string, std::string> values = {{"reason", "r"}};
  // The three places take the three ways through the loop: an unknown name is kept, a known one
  // filled, and an unclosed one copied with the remainder.
  EXPECT_EQ(FillPageTemplate("{{other}} {{reason}} {{reason", values), "{{other}} r {{reason");
  EXPECT_EQ(FillPageTemplate("", values), "");
}

}  // namespace
}  // namespace pelterra::browser
