// A fill run over the browser's top-level page, in two calls into the page: one reads every
// element's tag name and name, the fill engine decides in C++, one writes the values in order.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "autofill/fill_engine.h"
#include "items/info_item.h"

namespace pelterra::autofill {

using ScriptDone = std::function<void(std::optional<std::string>)>;

// Runs `function_body` as the body of an async function in the fill's private script world of the
// browser's top-level document, with `string_args` as its arguments (variables of the function,
// each a string). Calls `done` once, later, with the function's result as text, or nullopt when
// there is no document or the call fails. Every call must reach the same named world.
using ScriptCall =
    std::function<void(const std::string& function_body,
                       const std::map<std::string, std::string>& string_args, ScriptDone done)>;

struct PageFillReport {
  FillOutcome outcome;      // what the engine did over the page as it was read
  std::size_t written = 0;  // how many of its writes the page took before one was refused
};

// Starts one fill run over the page that `call_script` reaches and returns at once. The slots of
// `active_item` are copied now: a later activation reaches the next page. `done`, when given, is
// called once when the run is over, with what it did. A page that cannot be read, or that has no
// element collection, is left as it is. A newer run started before this one writes makes this one
// write nothing.
void FillPage(ScriptCall call_script, const items::InfoItem& active_item,
              std::function<void(const PageFillReport&)> done = {});

// The handler of WebBrowser1's DocumentComplete: fills the page that has finished loading.
// `browser` offers CallScript(function_body, string_args, done) as ScriptCall describes, and
// must outlive the calls it is given.
template <typename Browser>
void WebBrowser1_DocumentComplete(Browser& browser, const items::InfoItem& active_item) {
  FillPage(
      [&browser](const std::string& function_body,
                 const std::map<std::string, std::string>& string_args, ScriptDone done) {
        browser.CallScript(function_body, string_args, std::move(done));
      },
      active_item);
}

}  // namespace pelterra::autofill
