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
  std::string address;      // the address of the document that the run read and wrote
};

// Where a run may write the password, decided on the address of the very document that the run
// reads, and writes into, whatever the browser has moved to meanwhile; nothing leaves the page as
// it is.
using PasswordRule = std::function<std::optional<PasswordUse>(const std::string& page_address)>;

// A rule that writes the password wherever a rule names it.
PasswordRule PasswordEverywhere();

// Starts one fill run over the page that `call_script` reaches and returns at once. The slots of
// `active_item` are copied now: a later activation reaches the next run. `done`, when given, is
// called once when the run is over, with what it did. A page that cannot be read, or that has no
// element collection, is left as it is. A newer run started before this one writes makes this one
// write nothing. Every field written is marked as filled automatically; the fields whose value
// the run changed become what Undo Fill puts back, in place of what an earlier run left.
void FillPage(ScriptCall call_script, const items::InfoItem& active_item,
              std::function<void(const PageFillReport&)> done = {},
              PasswordRule password = PasswordEverywhere());

// The fill of one browser's top-level pages: runs on request, and Undo Fill of the last run.
// Undo Fill is possible once a run has changed a field, until the next run starts, a new document
// replaces the page, or it has been done.
class PageFiller {
 public:
  // `password_allowed` tells whether the page at an address may receive the password in a
  // load's automatic run (Fill); null allows every page.
  explicit PageFiller(ScriptCall call_script,
                      std::function<bool(const std::string& page_address)> password_allowed = {});
  ~PageFiller();
  PageFiller(const PageFiller&) = delete;
  PageFiller& operator=(const PageFiller&) = delete;

  // A load's automatic run: runs the engine over the page now with the slots of `active_item`,
  // as FillPage does, with the password withheld from a page that may not receive it (its report
  // counts the fields that kept their value in outcome.withheld).
  void Fill(const items::InfoItem& active_item,
            std::function<void(const PageFillReport&)> done = {});
  // The user asked for this page to be filled: the password goes wherever a rule names it.
  void FillOnRequest(const items::InfoItem& active_item,
                     std::function<void(const PageFillReport&)> done = {});
  // The user allowed the password into the page at `page_address`: writes it, and nothing else,
  // into the fields whose value would be the password, if the page is still of that address's
  // site. What it changes joins what Undo Fill puts back.
  void FillPassword(const items::InfoItem& active_item, const std::string& page_address,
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
  // Starts a run under the token `run`; `extend_undo` adds what it changes to what Undo Fill
  // puts back instead of replacing it.
  void Run(std::string run, const items::InfoItem& active_item, PasswordRule password,
           bool extend_undo, std::function<void(const PageFillReport&)> done);

  ScriptCall call_script_;
  std::function<bool(const std::string&)> password_allowed_;
  std::string last_run_;  // the run started last
  std::string undo_run_;  // the run that Undo Fill undoes; empty when there is none
  std::function<void(bool)> can_undo_changed_;
  // The browser may answer after the filler is gone; its answers then find this expired.
  std::shared_ptr<PageFiller*> self_ = std::make_shared<PageFiller*>(this);
};

// Where the password may go in a load's automatic run, and who hears that it was kept back.
struct PasswordGuard {
  // Whether the page at `page_address` may receive the password; null allows every page.
  std::function<bool(const std::string& page_address)> allowed;
  // A load's run kept the password from the page at `page_address`: some of its fields asked for
  // it and kept their value.
  std::function<void(const std::string& page_address)> withheld;
};

// Connects the fill to `browser`, the handlers of its events in one place: DocumentComplete runs
// the engine over the page with `active_item` as it is then, the password only where `guard`
// allows it; "Fill This Page" does the same wherever the page is, password included; "Undo Fill"
// undoes the last run, and the browser offers it while there is something to undo; a new page
// leaves nothing to undo. `browser` offers CallScript(function_body, string_args, done) as
// ScriptCall describes, the signals signal_document_complete(), signal_fill_page(),
// signal_undo_fill() and signal_load_committed(), and SetUndoFillEnabled(bool). Both `browser`
// and `active_item` must outlive the filler returned; the handlers do nothing once it is gone.
template <typename Browser>
std::unique_ptr<PageFiller> ConnectPageFill(Browser& browser, const items::InfoItem& active_item,
                                            PasswordGuard guard = {}) {
  auto filler = std::make_unique<PageFiller>(
      [&browser](const std::string& function_body,
                 const std::map<std::string, std::string>& string_args, ScriptDone done) {
        browser.CallScript(function_body, string_args, std::move(done));
      },
      guard.allowed);
  const std::weak_ptr<PageFiller*> fill = filler->Handle();
  browser.signal_document_complete().connect([fill, &active_item, withheld = guard.withheld] {
    if (auto filler = fill.lock()) {
      (*filler)->Fill(active_item, [withheld](const PageFillReport& report) {
        if (report.outcome.withheld > 0 && withheld) withheld(report.address);
      });
    }
  });
  browser.signal_fill_page().connect([fill, &active_item] {
    if (auto filler = fill.lock()) (*filler)->FillOnRequest(active_item);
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
