// The program's command line, read before GTK starts, so that options that need no window work
// without a display.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace pelterra::app {

struct CommandLine {
  // --report FILE: write the campaign's report to FILE and open no window.
  std::optional<std::string> report;
};

// The options of `argv`, or the exit status when the program is to end at once: 0 after --help,
// which prints the options to `out`; 1 after an option that is unknown or lacks its value, which
// is told on `errors`.
struct ParsedCommandLine {
  CommandLine options;
  std::optional<int> exit_status;
};
ParsedCommandLine ParseCommandLine(int argc, char* argv[], std::ostream& out,
                                   std::ostream& errors);

}  // namespace pelterra::app
