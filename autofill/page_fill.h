// A fill run over the browser's top-level page, in two calls into the page: one reads every
// element's tag name and name, the fill engine decides in C++, one writes the values in order and
// marks the fields written. Undo Fill puts back what the last run changed.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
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
  std::size_t changed = 0;  // how many fields now hold another value: what Undo Fill can put back
};

// Starts one fill run over the page that `call_script` reaches and returns at once. The slots of
// `active_item` are copied now: a later activation reaches the next run. `done`, when given, is
// called once when the run is over, with what it did. A page that cannot be read, or that has no
// element collection, is left as it is. A newer run started before this one writes makes this one
// write nothing. Every field written is marked as filled automatically; the fields whose value
// the run changed become what Undo Fill puts back, in place of what an earlier run left.
void FillPage(ScriptCall call_script, const items::InfoItem& active_item,
              std::function<void(const PageFillReport&)> done = {});

// The fill of one browser's top-level pages: runs on request, and Undo Fill of the last run.
// Undo Fill is possible once a run has changed a field, until the next run starts, a new document
// replaces the page, or it has been done.
class PageFiller {
 public:
  explicit PageFiller(ScriptCall call_script);
  ~PageFiller();
  PageFiller(const PageFiller&) = delete;
  PageFiller& operator=(const PageFiller&) = delete;

  // Runs the engine over the page now with the slots of `active_item`, as FillPage does.
  void Fill(const items::InfoItem& active_item,
            std::function<void(const PageFillReport&)> done = {});
  // Puts back, in every field that the last run changed, the value it held before the run,
  // unless the user has edited the field since; takes the marks off the fields put back and
  // announces each with `input` and `change`. `done`, when given, gets how many fields were put
  // back (none when there is nothing to undo).
  void Undo(std::function<void(std::size_t)> done = {});
  // A new document has replaced the page, and what the last run changed went with it.
  void PageReplaced();

  bool CanUndo() const { return !undo_run_.empty(); }
  // `changed` is called with CanUndo() whenever it changes.
  void OnCanUndoChanged(std::function<void(bool)> changed) {
    can_undo_changed_ = std::move(changed);
  }

  // Reaches this filler while it lives, for handlers that may outlast it.
  std::weak_ptr<PageFiller*> Handle() const { return self_; }

 private:
  void SetUndoRun(std::string run);

  ScriptCall call_script_;
  std::string last_run_;  // the run started last
  std::string undo_run_;  // the run that Undo Fill undoes; empty when there is none
  std::function<void(bool)> can_undo_changed_;
  // The browser may answer after the filler is gone; its answers then find this expired.
  std::shared_ptr<PageFiller*> self_ = std::make_shared<PageFiller*>(this);
};

// Connects the fill to `browser`, the handlers of its events in one place: DocumentComplete and
// "Fill This Page" run the engine over the page with `active_item` as it is then; "Undo Fill"
// undoes the last run, and the browser offers it while there is something to undo; a new page
// leaves nothing to undo. `browser` offers CallScript(function_body, string_args, done) as
// ScriptCall describes, the signals signal_document_complete(), signal_fill_page(),
// signal_undo_fill() and signal_load_committed(), and SetUndoFillEnabled(bool). Both `browser`
// and `active_item` must outlive the filler returned; the handlers do nothing once it is gone.
template <typename Browser>
std::unique_ptr<PageFiller> ConnectPageFill(Browser& browser, const items::InfoItem& active_item) {
  auto filler = std::make_unique<PageFiller>(
      [&browser](const std::string& function_body,
                 const std::map<std::string, std::string>& string_args, ScriptDone done) {
        browser.CallScript(function_body, string_args, std::move(done));
      });
  const std::weak_ptr<PageFiller*> fill = filler->Handle();
  browser.signal_document_complete().connect([fill, &active_item] {
    if (auto filler = fill.lock()) (*filler)->Fill(active_item);
  });
  browser.signal_fill_page().connect([fill, &active_item] {
    if (auto filler = fill.lock()) (*filler)->Fill(active_item);
  });
  browser.signal_undo_fill().connect([fill] {
    if (auto filler = fill.lock()) (*filler)->Undo();
  });
  browser.signal_load_committed().connect([fill] {
    if (auto filler = fill.lock()) (*filler)->PageReplaced();
  });
  filler->OnCanUndoChanged([&browser](bool can_undo) { browser.SetUndoFillEnabled(can_undo); });
  browser.SetUndoFillEnabled(false);
  return filler;
}

}  // namespace pelterra::autofill
