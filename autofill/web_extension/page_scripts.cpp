/*
 * Loads the compiled-in page scripts, keeps their values on the window object and calls them.
 * InstalledScript looks for a stored value first and falls back on EvaluateScript; evaluation and
 * calls both end in TakeException, which turns a JavaScript exception into the caller's error
 * text.
 */
#include "autofill/web_extension/page_scripts.h"

#include <gio/gio.h>

#include "base/translation.h"

// The page scripts, compiled in (autofill/scripts.gresource.xml).
GResource* pelterra_page_scripts_get_resource();

namespace pelterra::autofill::web_extension {
namespace {

constexpr char kScriptsPath[] = "/org/pelterra/autofill/scripts/";

// Takes the exception that `context` holds, if any, as `error`.
bool TakeException(JSCContext* context, std::string& error) {
  JSCException* exception = jsc_context_get_exception(context);
  if (exception == nullptr) return false;
  GCharPtr report(jsc_exception_report(exception));
  error = report ? report.get() : _("the script failed");
  // Left in place, the exception would make the next successful call look like a failure. The
  // report is taken first, since the context owns the exception.
  jsc_context_clear_exception(context);
  return true;
}

}  // namespace

GObjectPtr<JSCValue> EvaluateScript(JSCContext* context, const char* name, std::string& error) {
  const std::string path = std::string(kScriptsPath) + name;
  GBytes* bytes = g_resource_lookup_data(pelterra_page_scripts_get_resource(), path.c_str(),
                                         G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
  if (bytes == nullptr) {
    // TRANSLATORS: %1 is the script's place among the program's resources.
    error = Compose(_("the page script %1 is missing from the extension"), {path});
    return nullptr;
  }
  gsize size = 0;
  const auto* code = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  const std::string uri = "resource://" + path;
  GObjectPtr<JSCValue> value(jsc_context_evaluate_with_source_uri(
      context, code, static_cast<gssize>(size), uri.c_str(), 1));
  // `code` points into these bytes, so they are released only after the evaluation.
  g_bytes_unref(bytes);
  if (TakeException(context, error)) return nullptr;
  return value;
}

GObjectPtr<JSCValue> InstalledScript(JSCContext* context, const char* name, std::string& error) {
  // Where the window object of the world keeps what was installed, by the script's name.
  constexpr char kInstalled[] = "pelterraInstalled";
  GObjectPtr<JSCValue> installed(jsc_context_get_value(context, kInstalled));
  // On a new window object the name reads as undefined, not null, hence the test for an object.
  if (!installed || !jsc_value_is_object(installed.get())) {
    installed.reset(jsc_value_new_object(context, nullptr, nullptr));
    jsc_context_set_value(context, kInstalled, installed.get());
  }
  GObjectPtr<JSCValue> value(jsc_value_object_get_property(installed.get(), name));
  if (value && !jsc_value_is_undefined(value.get())) return value;
  value = EvaluateScript(context, name, error);
  // Only a success is stored, so a script that failed is evaluated again at the next request.
  if (value) jsc_value_object_set_property(installed.get(), name, value.get());
  return value;
}

GObjectPtr<JSCValue> CallFunction(JSCContext* context, JSCValue* function,
                                  const std::vector<JSCValue*>& arguments, std::string& error) {
  GObjectPtr<JSCValue> result(jsc_value_function_callv(
      function, static_cast<guint>(arguments.size()), const_cast<JSCValue**>(arguments.data())));
  // A function that returns nothing still yields a value, undefined, so failure is told by the
  // exception.
  if (TakeException(context, error)) return nullptr;
  return result;
}

std::optional<std::string> StringOf(JSCValue* value) {
  // The type is tested first because the conversion below would turn other values into text too,
  // the number 5 into "5".
  if (value == nullptr || !jsc_value_is_string(value)) return std::nullopt;
  GCharPtr text(jsc_value_to_string(value));
  if (!text) return std::nullopt;
  return std::string(text.get());
}

}  // namespace pelterra::autofill::web_extension
