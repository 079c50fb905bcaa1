// `pelterra --report FILE`: the campaign's report, written from the command line without a window.
#pragma once

#include <filesystem>
#include <ostream>

#include "app/places.h"

namespace pelterra::app {

// Lists the sites as start-up does and writes the report of the record in `places` to `file`.
// Returns the exit status: 0 when the report was written, 1 otherwise; what went wrong, and the
// data files that could not be read, go to `errors`.
int WriteReportCommand(const Places& places, const std::filesystem::path& file,
                       std::ostream& errors);

}  // namespace pelterra::app
