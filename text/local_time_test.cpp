#include "text/local_time.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <regex>

namespace pelterra::text {
namespace {

// Files that other programs read get ISO 8601 with the zone's offset, so that a time means the
// same wherever the file is read; a file's name gets digits alone.
TEST(LocalTimeTest, FilesGetIso8601WithTheOffset) {
  constexpr std::time_t kTime = 1'797'500'000;
  EXPECT_TRUE(std::regex_match(LocalTime(kTime, TimeFormat::kIso8601),
                               std::regex(R"(2026-12-1\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)")))
      << LocalTime(kTime, TimeFormat::kIso8601);
  EXPECT_TRUE(std::regex_match(LocalTime(kTime, TimeFormat::kFileStamp),
                               std::regex(R"(2026121\d-\d{6})")))
      << LocalTime(kTime, TimeFormat::kFileStamp);
  EXPECT_FALSE(LocalTime(kTime).empty());
}

}  // namespace
}  // namespace pelterra::text
