// CSV as RFC 4180 writes it: fields separated by commas, records ended by CR LF, and a field that
// holds a comma, a double quote, a CR or an LF enclosed in double quotes, each double quote in it
// doubled. The text is UTF-8 as it is, but for one thing: a spreadsheet that opens the file runs
// a cell that starts with "=", "+", "-", "@", a tab or a CR as a formula, quoted or not, and a
// page's title or an address may be written to do harm there (=HYPERLINK(...) that sends the
// row away). Such a field is written with an apostrophe before it, which spreadsheets read as
// "this is text", as their makers advise.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelterra::campaign {

// One field, read as text by spreadsheets, quoted where RFC 4180 asks for it.
std::string CsvField(std::string_view text);
// One record: its fields, quoted where needed, separated by commas, ended by CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);

}  // namespace pelterra::campaign
