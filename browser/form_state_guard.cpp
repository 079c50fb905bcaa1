/*
 * Joins a packaged script with its two limits and registers it as a user script, or adds nothing
 * when the resource is not found.
 */
#include "browser/form_state_guard.h"

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "autofill/fill_message.h"
#include "browser/page_resources.h"
#include "browser/web_browser.h"

namespace pelterra::browser {

void AddFormStateGuard(WebKitUserContentManager* content) {
  const std::optional<std::string> source = PageResource("form_state_guard.js");
  if (!source) return;
  // No value that a user types is a megabyte long.
  constexpr std::size_t kLongestValue = 1024 * 1024;
  // The resource must be a function expression, since the text added here calls it with the name
  // limit and 1048576.
  const std::string script = *source + "(" +
                             std::to_string(autofill::kMaxFieldNameLength) + ", " +
                             std::to_string(kLongestValue) + ");";
  // Document start comes before the page's own scripts run; the two null lists restrict no
  // addresses.
  WebKitUserScript* guard = webkit_user_script_new_for_world(
      script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kScriptWorldName, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, guard);
  // The manager keeps its own reference.
  webkit_user_script_unref(guard);
}

}  // namespace pelterra::browser
