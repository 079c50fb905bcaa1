// The fill's page scripts, compiled into the extension as resources, as JavaScript values of a
// script world.
#pragma once

#include <jsc/jsc.h>

#include <optional>
#include <string>
#include <vector>

#include "base/glib_ptr.h"

namespace pelterra::autofill::web_extension {

// Evaluates the script `name` ("collect_fields.js"...) in `context` with its own source address
// (resource:///org/pelterra/autofill/scripts/NAME), so that an error names the script and the
// line. The value it evaluates to; null, with `error` set to what went wrong, when it threw or is
// missing.
GObjectPtr<JSCValue> EvaluateScript(JSCContext* context, const char* name, std::string& error);

// The value of the script `name` in `context`, evaluated once for each window object of the
// world (a new document has a new one) and kept there: the fill's helpers and steps are installed
// with the first run over a document, and every later run calls them. Null, with `error` set, as
// EvaluateScript.
GObjectPtr<JSCValue> InstalledScript(JSCContext* context, const char* name, std::string& error);

// Calls `function` with `arguments`. The value it returned; null, with `error` set, when it
// threw.
GObjectPtr<JSCValue> CallFunction(JSCContext* context, JSCValue* function,
                                  const std::vector<JSCValue*>& arguments, std::string& error);

// The JSON text that a script answered, or nothing when it answered no string.
std::optional<std::string> StringOf(JSCValue* value);

}  // namespace pelterra::autofill::web_extension
