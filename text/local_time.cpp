/*
 * Picks a pattern for the format, converts the time to the local zone with GLib and returns the
 * formatted text.
 */
#include "text/local_time.h"

#include <glib.h>

#include <memory>

namespace pelterra::text {

std::string LocalTime(std::time_t time, TimeFormat format) {
  // GLib writes %x and %X as the locale's LC_TIME has them.
  const char* pattern = "%x %X";
  // %:z writes the offset with its colon, as in +01:00.
  if (format == TimeFormat::kIso8601) pattern = "%Y-%m-%dT%H:%M:%S%:z";
  if (format == TimeFormat::kFileStamp) pattern = "%Y%m%d-%H%M%S";
  std::unique_ptr<GDateTime, decltype(&g_date_time_unref)> local(
      g_date_time_new_from_unix_local(static_cast<gint64>(time)), &g_date_time_unref);
  // GLib returns null for a time outside its range; the result is then empty.
  if (!local) return {};
  std::unique_ptr<gchar, decltype(&g_free)> text(g_date_time_format(local.get(), pattern),
                                                  &g_free);
  return text ? text.get() : std::string();
}

}  // namespace pelterra::text
