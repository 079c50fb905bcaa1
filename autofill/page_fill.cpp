/*
 * Starts fill runs through a page channel and keeps track of which run can be undone. The
 * PageFiller entry points differ only in the request they build; Run gives it a token, sends it
 * and, when the reply reports changes, may store that token for Undo. Every change of the undo
 * token passes through SetUndoRun, which tells the listener.
 */
#include "autofill/page_fill.h"

#include "sites/web_address.h"

namespace pelterra::autofill {
namespace {

// Counts "1", "2" and so on, shared by all fillers of the process. A token is never empty, so an
// empty undo_run_ can stand for no run.
std::string NextToken() {
  static unsigned long long runs = 0;
  return std::to_string(++runs);
}

}  // namespace

void FillPage(const PageChannel& channel, const FillRequest& request,
              std::function<void(const FillReply&)> done) {
  channel(kFillMessageName, ToVariant(request), [done = std::move(done)](GVariant* answer) {
    // The answer is valid only during this call, so it is decoded here; a null or unreadable one
    // becomes an empty reply.
    const std::optional<FillReply> reply = answer ? FillReplyFrom(answer) : std::nullopt;
    if (done) done(reply.value_or(FillReply{}));
  });
}

void FillPage(const PageChannel& channel, const items::InfoItem& active_item,
              std::function<void(const FillReply&)> done) {
  FillRequest request;
  request.token = NextToken();
  request.item = active_item;
  FillPage(channel, request, std::move(done));
}

PageFiller::PageFiller(PageChannel channel,
                       std::function<bool(const std::string& page_address)> password_allowed)
    : channel_(std::move(channel)), password_allowed_(std::move(password_allowed)) {}

void PageFiller::Fill(const items::InfoItem& active_item, const std::string& page_address,
                      std::function<void(const FillReply&)> done) {
  FillRequest request;
  request.item = active_item;
  request.on_load = true;
  if (password_allowed_) {
    if (password_allowed_(page_address)) {
      // The document that the run finds must still be of this site.
      request.password_site = sites::SiteOf(page_address).value_or(std::string());
    } else {
      // The request still goes out without the value, so that the page's side can count the fields
      // withheld.
      request.password = PasswordUse::kWithhold;
      request.item[items::Field::kPassword].clear();
    }
  }
  // Clearing comes before Run, whose reply takes the new token only while there is nothing to
  // undo.
  SetUndoRun({});
  Run(std::move(request), std::move(done));
}

void PageFiller::FillOnRequest(const items::InfoItem& active_item,
                               std::function<void(const FillReply&)> done) {
  FillRequest request;
  request.item = active_item;
  SetUndoRun({});
  Run(std::move(request), std::move(done));
}

void PageFiller::FillPassword(const items::InfoItem& active_item, const std::string& page_address,
                              std::function<void(const FillReply&)> done) {
  const std::optional<std::string> site = sites::SiteOf(page_address);
  if (!site) return;
  // Only the password slot is filled in, and the undo token is left alone, unlike in the other
  // fills.
  FillRequest request;
  request.item[items::Field::kPassword] = active_item[items::Field::kPassword];
  request.password = PasswordUse::kOnly;
  request.password_site = *site;
  request.extend_undo = true;
  Run(std::move(request), std::move(done));
}

void PageFiller::Run(FillRequest request, std::function<void(const FillReply&)> done) {
  request.token = NextToken();
  // A late reply is matched against this: if run "5" has started when run "4" answers, "4" does
  // not become the undo run, though its `done` is still called.
  last_run_ = request.token;
  FillPage(channel_, request,
           lifetime_.get().Guard([this, run = request.token,
                                  done = std::move(done)](const FillReply& reply) {
             // A run that extends the undo keeps the token of the run it extends, if there is one.
             if (last_run_ == run && reply.changed > 0 && !CanUndo()) SetUndoRun(run);
             if (done) done(reply);
           }));
}

void PageFiller::Undo(std::function<void(std::size_t)> done) {
  // Copied before the clearing below empties it. As the token goes before the answer comes, a
  // second Undo in the meantime reports 0 at once.
  const std::string run = undo_run_;
  SetUndoRun({});
  if (run.empty()) {
    if (done) done(0);
    return;
  }
  channel_(kUndoMessageName, UndoRequestVariant(run),
           lifetime_.get().Guard([done = std::move(done)](GVariant* answer) {
             const std::optional<std::size_t> restored =
                 answer ? UndoRestoredFrom(answer) : std::nullopt;
             if (done) done(restored.value_or(0));
           }));
}

void PageFiller::PageReplaced() { SetUndoRun({}); }

void PageFiller::SetUndoRun(std::string run) {
  const bool could_undo = CanUndo();
  undo_run_ = std::move(run);
  // Called only when the answer flips: from "" to "4" it reports true, from "4" to "5" nothing.
  // The token is already stored, so a listener that asks CanUndo() sees the new state.
  if (CanUndo() != could_undo && can_undo_changed_) can_undo_changed_(CanUndo());
}

}  // namespace pelterra::autofill
