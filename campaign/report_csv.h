// CSV as RFC 4180 writes it: fields separated by commas, records ended by CR LF, and a field that
// holds a comma, a double quote, a CR or an LF enclosed in double quotes, each double quote in it
// doubled. The text is UTF-8 as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pelterra::campaign {

// One field, quoted where RFC 4180 asks for it.
std::string CsvField(std::string_view text);
// One record: its fields, quoted where needed, separated by commas, ended by CR LF.
std::string CsvRecord(const std::vector<std::string>& fields);

}  // namespace pelterra::campaign
