// The messages between the program and its web process extension that fill a page: one request
// and one reply for each fill run, and for each Undo Fill. They travel as GVariant, WebKit's
// carrier for messages to a page, which holds typed data and never code.
#pragma once

#include <glib.h>

#include <cstddef>
#include <optional>
#include <string>

#include "autofill/fill_plan.h"
#include "items/info_item.h"

namespace pelterra::autofill {

inline constexpr char kFillMessageName[] = "pelterra-fill";
inline constexpr char kUndoMessageName[] = "pelterra-undo";

struct FillRequest {
  std::string token;     // the run's name, which Undo Fill names
  items::InfoItem item;  // the slots to write; the password slot empty when it may go nowhere
  PasswordUse password = PasswordUse::kWrite;
  // When not empty, the password goes only into a document of this site (sites::SiteOf): in
  // any other, kWrite withholds it and kOnly writes nothing.
  std::string password_site;
  bool extend_undo = false;  // what the run changes joins what Undo Fill puts back already
  // The run of a completed load: a document that a load filled before, which comes back from the
  // browser's memory (Back, Forward) as the user left it, is not filled again.
  bool on_load = false;

  bool operator==(const FillRequest&) const = default;
};

// Why the extension filled nothing of a page that it could read.
enum class PageProblem {
  kNone,
  kTooManyElements,  // more elements than a run takes over (`amount`: how many)
  kNameTooLong,      // a field name longer than a run takes over (`amount`: its length)
  kScriptFailed,     // a step of the run failed (`message` says how)
};

// What a run did, as the program reads it.
struct FillReply {
  std::string address;       // the document that the run read and wrote
  std::size_t changed = 0;   // how many fields now hold another value: what Undo Fill can put back
  std::size_t withheld = 0;  // fields that kept their value because the password was withheld
  PageProblem problem = PageProblem::kNone;
  std::size_t amount = 0;
  std::string message;

  bool operator==(const FillReply&) const = default;
};

// The most a run takes over from a page; a page beyond either is not filled, and the reply says
// why. Real submission forms hold a few thousand elements with names of a few dozen characters.
inline constexpr std::size_t kMaxFillElements = 1'000'000;
inline constexpr std::size_t kMaxFieldNameLength = 10'000;

// A new floating GVariant for each message, and the message read back; nothing when the
// variant is not one of its kind.
GVariant* ToVariant(const FillRequest& request);
std::optional<FillRequest> FillRequestFrom(GVariant* variant);
GVariant* ToVariant(const FillReply& reply);
std::optional<FillReply> FillReplyFrom(GVariant* variant);

// Undo Fill names the run to undo; its reply is how many fields were put back.
GVariant* UndoRequestVariant(const std::string& token);
std::optional<std::string> UndoTokenFrom(GVariant* variant);
GVariant* UndoReplyVariant(std::size_t restored);
std::optional<std::size_t> UndoRestoredFrom(GVariant* variant);

}  // namespace pelterra::autofill
