// `pelterra --report FILE`: the campaign's report, written from the command line without a window.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "app/places.h"
#include "base/result.h"

namespace pelterra::app {

// Lists the sites as start-up does and writes the report of the record in `places` to `file`:
// every program's campaign, or `program`'s alone, which must be in the record or the title of an
// item. The record is only read: it is never made, changed or moved, whatever state it is in.
// Returns the exit status: 0 when the report was written, 1 otherwise; what went wrong, and the
// data files that could not be read, go to `errors`.
int WriteReportCommand(const Places& places, const std::filesystem::path& file,
                       const std::optional<std::string>& program, std::ostream& errors);

// Whether the report may be written to `file`: a regular file, which it replaces, or a new one;
// never through a symbolic link, into a named pipe or a device, or over a file of the program's
// own (the record and its journal, the added links, the items, the site directory, the help
// page). An error that says why not.
Status CheckReportFile(const std::filesystem::path& file, const Places& places);

}  // namespace pelterra::app
