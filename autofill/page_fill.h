// A fill run over the browser's top-level page: one message to the program's web process
// extension, which reads every element's tag name and name, plans the writes (fill_plan.h),
// writes the values in order and marks the fields written, all inside the page's process; one
// reply says what it did. Undo Fill puts back what the last run changed.
#pragma once

#include <glib.h>

#include <functional>
#include <string>
#include <utility>

#include "autofill/fill_message.h"
#include "base/cancellation.h"
#include "items/info_item.h"

namespace pelterra::autofill {

// Sends the message `name` with `parameters` (a floating GVariant, which the call takes) to the
// program's web process extension in the browser's top-level page. Calls `done` once, later, with
// the reply's parameters, valid during the call, or null when no page answered.
using PageChannel = std::function<void(const char* name, GVariant* parameters,
                                       std::function<void(GVariant* reply)> done)>;

// Starts one fill run of `request` over the page that `channel` reaches and returns at once.
// `done`, when given, is called once when the run is over, with what it did; a page that did not
// answer gives an empty reply. Every field written is marked as filled automatically; the fields
// whose value the run changed become what Undo Fill puts back, in place of what an earlier run
// left (unless the request extends it).
void FillPage(const PageChannel& channel, const FillRequest& request,
              std::function<void(const FillReply&)> done = {});
// The same with the slots of `active_item`, the password written wherever a rule names it.
void FillPage(const PageChannel& channel, const items::InfoItem& active_item,
              std::function<void(const FillReply&)> done = {});

// The fill of one browser's top-level pages: runs on request, and Undo Fill of the last run.
// Undo Fill is possible once a run has changed a field, until the next run starts, a new document
// replaces the page, or it has been done. No answer reaches a caller once the filler has gone.
class PageFiller {
 public:
  // `password_allowed` tells whether the page at an address may receive the password in a
  // load's automatic run (Fill); null allows every page.
  explicit PageFiller(PageChannel channel,
                      std::function<bool(const std::string& page_address)> password_allowed = {});

  // A load's automatic run over the page at `page_address` with the slots of `active_item`, as
  // FillPage does. The password goes only into a document of that page's site, and only when
  // that page may receive it; otherwise it never leaves the program, and the reply counts the
  // fields that kept their value in `withheld`. A document that a load filled before, back from
  // the browser's memory, is not filled again.
  void Fill(const items::InfoItem& active_item, const std::string& page_address,
            std::function<void(const FillReply&)> done = {});
  // The user asked for this page to be filled: the password goes wherever a rule names it.
  void FillOnRequest(const items::InfoItem& active_item,
                     std::function<void(const FillReply&)> done = {});
  // The user allowed the password into the page at `page_address`: writes it, and nothing else,
  // into the fields whose value would be the password, if the document is still of that address's
  // site. What it changes joins what Undo Fill puts back.
  void FillPassword(const items::InfoItem& active_item, const std::string& page_address,
                    std::function<void(const FillReply&)> done = {});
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

 private:
  void SetUndoRun(std::string run);
  // Sends `request` under a new token; what it changes becomes what Undo Fill puts back, unless
  // it extends an undo that there is.
  void Run(FillRequest request, std::function<void(const FillReply&)> done);

  PageChannel channel_;
  std::function<bool(const std::string&)> password_allowed_;
  std::string last_run_;  // the run started last
  std::string undo_run_;  // the run that Undo Fill undoes; empty when there is none
  std::function<void(bool)> can_undo_changed_;
  OwnedCancellation lifetime_;  // the browser may answer after the filler is gone
};

}  // namespace pelterra::autofill
