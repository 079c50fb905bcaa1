/*
 * Runs the parser over a table of command lines and compares the status, report path and printed
 * text with each row. Every row gets fresh streams and its own argv, with a program path put in
 * front as at a real start.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace pelterra::app {
namespace {

struct Case {
  std::vector<std::string> arguments;
  std::optional<int> exit_status;
  std::optional<std::string> report;
  std::string said;  // a part of what was printed, on either stream
};

TEST(CommandLineTest, OptionsAndTheirMistakes) {
  const std::vector<Case> cases = {
      {{}, std::nullopt, std::nullopt, ""},
      {{"--report", "out.csv"}, std::nullopt, "out.csv", ""},
      {{"--report=with space.csv"}, std::nullopt, "with space.csv", ""},
      {{"--help"}, 0, std::nullopt, "--report=FILE"},
      {{"--report"}, 1, std::nullopt, "Missing argument for --report"},
      {{"--bogus"}, 1, std::nullopt, "Unknown option --bogus"},
      {{"stray"}, 1, std::nullopt, "unexpected argument \"stray\""},
  };
  for (const Case& test : cases) {
    std::vector<std::string> owned = {"/usr/lib/pelterra/pelterra"};
    // All strings are in place before their addresses are taken below; growing the vector
    // afterwards could move them and leave argv dangling.
    owned.insert(owned.end(), test.arguments.begin(), test.arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : owned) argv.push_back(argument.data());
    std::ostringstream out, errors;
    const ParsedCommandLine parsed =
        ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, errors);
    const std::string shown = test.arguments.empty() ? "(none)" : test.arguments[0];
    // The optionals compare as a whole: no status, as for "--report out.csv", differs from the 0
    // of --help.
    EXPECT_EQ(parsed.exit_status, test.exit_status) << shown;
    EXPECT_EQ(parsed.options.report, test.report) << shown;
    EXPECT_NE((out.str() + errors.str()).find(test.said), std::string::npos) << shown;
    if (test.exit_status == 1) {
      EXPECT_TRUE(out.str().empty()) << "errors go to standard error";
    }
  }
}

}  // namespace
}  // namespace pelterra::app
