#include "campaign/report_csv.h"

#include <gtest/gtest.h>

namespace pelterra::campaign {
namespace {

TEST(ReportCsvTest, FieldsAreQuotedExactlyWhereRfc4180AsksForIt) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"lf\nonly", "\"lf\nonly\""},
      {" spaces kept ", " spaces kept "},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
  EXPECT_EQ(CsvRecord({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

}  // namespace
}  // namespace pelterra::campaign
