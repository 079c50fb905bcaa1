// A time of the program's, in the computer's time zone: the one way the program writes a time.
#pragma once

#include <ctime>
#include <string>

namespace pelterra::text {

enum class TimeFormat {
  kShown,      // as the user's locale writes a date and a time ("18.12.2026 14:02:09"): the window's
  kIso8601,    // "2026-12-17T14:02:09+01:00", with its offset: a file that other programs read
  kFileStamp,  // "20261217-140209": a time in a file's name
};

// `time` (seconds since 1970) in the computer's time zone, as `format` writes it.
std::string LocalTime(std::time_t time, TimeFormat format = TimeFormat::kShown);

}  // namespace pelterra::text
