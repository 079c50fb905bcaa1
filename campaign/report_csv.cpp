/*
 * Turns lists of strings into CSV records, with CsvRecord sending each value through CsvField,
 * which neutralises formula starts before it quotes.
 */
#include "campaign/report_csv.h"

namespace pelterra::campaign {

namespace {

// The characters with which a spreadsheet's formula may start.
constexpr std::string_view kFormulaStarts = "=+-@\t\r";

}  // namespace

std::string CsvField(std::string_view raw) {
  std::string text(raw);
  if (!text.empty() && kFormulaStarts.find(text.front()) != std::string_view::npos) {
    // Done before quoting, so that =1,2 ends up as "'=1,2" with the apostrophe inside the quotes.
    text.insert(0, 1, '\'');
  }
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) {
    // A quote inside the field is doubled: a"b becomes "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string CsvRecord(const std::vector<std::string>& fields) {
  std::string record;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) record += ',';
    record += CsvField(fields[i]);
  }
  // An empty list still yields a bare line end.
  return record + "\r\n";
}

}  // namespace pelterra::campaign
