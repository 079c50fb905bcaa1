// A fill run over the browser's top-level page: one message to the program's web process
// extension, which reads every element's tag name and name, lets the fill engine decide, writes
// the values in order and marks the fields written, all inside the page's process; one reply says
// what it did. Undo Fill puts back what the last run changed.
#pragma once

#include <glib.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "autofill/fill_message.h"
#include "items/info_item.h"

namespace pelterra::autofill {

// Sends the message `name` with `parameters` (a floating GVariant, which the call takes) to the
// program's web process extension in the browser's top-level page. Calls `done` once, later, with
// the reply's parameters, valid during the call, or null when no page answered.
using PageChannel = std::function<void(const char* name, GVariant* parameters,
                                       std::function<void(GVariant* reply)> done)>;

// What a run did; a page that did not answer gives outcome.stop kNoDocument.
using PageFillReport = FillReply;

// Starts one fill run of `request` over the page that `channel` reaches and returns at once.
// `done`, when given, is called once when the run is over, with what it did. A page that cannot be
// read, or that has no element collection, is left as it is. Every field written is marked as
// filled automatically; the fields whose value the run changed become what Undo Fill puts back,
// in place of what an earlier run left (unless the request extends it).
void FillPage(const PageChannel& channel, const FillRequest& request,
              std::function<void(const PageFillReport&)> done = {});
// The same with the slots of `active_item`, the password written wherever a rule names it.
void FillPage(const PageChannel& channel, const items::InfoItem& active_item,
              std::function<void(const PageFillReport&)> done = {});

// The fill of one browser's top-level pages: runs on request, and Undo Fill of the last run.
// Undo Fill is possible once a run has changed a field, until the next run starts, a new document
// replaces the page, or it has been done.
class PageFiller {
 public:
  // `password_allowed` tells whether the page at an address may receive the password in a
  // load's automatic run (Fill); null allows every page.
  explicit PageFiller(PageChannel channel,
                      std::function<bool(const std::string& page_address)> password_allowed = {});
  ~PageFiller();
  PageFiller(const PageFiller&) = delete;
  PageFiller& operator=(const PageFiller&) = delete;

  // A load's automatic run over the page at `page_address` with the slots of `active_item`, as
  // FillPage does. The password goes only into a document of that page's site, and only when
  // that page may receive it; otherwise it never leaves the program, and the report counts the
  // fields that kept their value in outcome.withheld.
  void Fill(const items::InfoItem& active_item, const std::string& page_address,
            std::function<void(const PageFillReport&)> done = {});
  // The user asked for this page to be filled: the password goes wherever a rule names it.
  void FillOnRequest(const items::InfoItem& active_item,
                     std::function<void(const PageFillReport&)> done = {});
  // The user allowed the password into the page at `page_address`: writes it, and nothing else,
  // into the fields whose value would be the password, if the document is still of that address's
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
  // Sends `request` under a new token; what it changes becomes what Undo Fill puts back, unless
  // it extends an undo that there is.
  void Run(FillRequest request, std::function<void(const PageFillReport&)> done);

  PageChannel channel_;
  std::function<bool(const std::string&)> password_allowed_;
  std::string last_run_;  // the run started last
  std::string undo_run_;  // the run that Undo Fill undoes; empty when there is none
  std::function<void(bool)> can_undo_changed_;
  // The browser may answer after the filler is gone; its answers then find this expired.
  std::shared_ptr<PageFiller*> self_ = std::make_shared<PageFiller*>(this);
};

// What the program hears of the runs that loads start.
struct FillHooks {
  // Whether the page at `page_address` may receive the password; null allows every page.
  std::function<bool(const std::string& page_address)> password_allowed;
  // A load's run kept the password from the page at `page_address`: some of its fields asked for
  // it and kept their value.
  std::function<void(const std::string& page_address)> password_withheld;
  // A run filled nothing of a page that it could read (report.problem says why).
  std::function<void(const PageFillReport& report)> page_not_filled;
  // A run changed at least one field of the page at report.address.
  std::function<void(const PageFillReport& report)> page_filled;
};

// Connects the fill to `browser`, the handlers of its events in one place: DocumentComplete runs
// the engine over the page with `active_item` as it is then, the password only where `hooks`
// allow it; "Fill This Page" does the same wherever the page is, password included; "Undo Fill"
// undoes the last run, and the browser offers it while there is something to undo; a new page
// leaves nothing to undo. `browser` offers SendToPage(name, parameters, done) as PageChannel
// describes, CurrentAddress(), the signals signal_document_complete(), signal_fill_page(),
// signal_undo_fill() and signal_load_committed(), and SetUndoFillEnabled(bool). Both `browser`
// and `active_item` must outlive the filler returned; the handlers do nothing once it is gone.
template <typename Browser>
std::unique_ptr<PageFiller> ConnectPageFill(Browser& browser, const items::InfoItem& active_item,
                                            FillHooks hooks = {}) {
  auto filler = std::make_unique<PageFiller>(
      [&browser](const char* name, GVariant* parameters, std::function<void(GVariant*)> done) {
        browser.SendToPage(name, parameters, std::move(done));
      },
      hooks.password_allowed);
  const std::weak_ptr<PageFiller*> fill = filler->Handle();
  auto told = [hooks](const PageFillReport& report) {
    if (report.outcome.withheld > 0 && hooks.password_withheld) {
      hooks.password_withheld(report.address);
    }
    if (report.problem != PageProblem::kNone && hooks.page_not_filled) {
      hooks.page_not_filled(report);
    }
    if (report.changed > 0 && hooks.page_filled) hooks.page_filled(report);
  };
  browser.signal_document_complete().connect([fill, &browser, &active_item, told] {
    if (auto filler = fill.lock()) (*filler)->Fill(active_item, browser.CurrentAddress(), told);
  });
  browser.signal_fill_page().connect([fill, &active_item, told] {
    if (auto filler = fill.lock()) (*filler)->FillOnRequest(active_item, told);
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
