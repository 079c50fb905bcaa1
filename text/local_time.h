// A time of the program's as a person reads it, in the computer's time zone: the one way the
// program writes a time.
#pragma once

#include <ctime>
#include <string>

namespace pelterra::text {

enum class TimeFormat {
  kMinutes,    // "2026-12-17 14:02": a time shown in the window
  kSeconds,    // "2026-12-17 14:02:09": a time written into a file that other programs read
  kFileStamp,  // "20261217-140209": a time in a file's name
};

// `time` (seconds since 1970) in the computer's time zone, as `format` writes it.
std::string LocalTime(std::time_t time, TimeFormat format = TimeFormat::kMinutes);

}  // namespace pelterra::text
