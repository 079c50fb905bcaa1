/*
 * Looks up a page compiled into the program and copies it into a string, which outlasts the
 * GBytes.
 */
#include "browser/page_resources.h"

#include <gio/gio.h>

#include <memory>

// The resources, compiled in.
GResource* pelterra_browser_get_resource();

namespace pelterra::browser {

std::optional<std::string> PageResource(const std::string& name) {
  const std::string path = "/org/pelterra/browser/pages/" + name;
  const std::unique_ptr<GBytes, decltype(&g_bytes_unref)> bytes(
      g_resource_lookup_data(pelterra_browser_get_resource(), path.c_str(),
                             G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr),
      &g_bytes_unref);
  if (!bytes) return std::nullopt;
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
  // Built with the size, so a zero byte within the data does not cut the text short.
  return std::string(data, size);
}

}  // namespace pelterra::browser
