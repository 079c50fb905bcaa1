// Calls from the program into the top-level document of a view: a script in the program's private
// world, or a message to the program's web process extension. Each is answered once: by the page,
// or with nothing when the document it went to has gone (a document that leaves for the in-memory
// back-forward cache is suspended in its web process and never answers); never after its caller,
// the PageCalls, has gone.
#pragma once

#include <glib.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "base/cancellation.h"

typedef struct _WebKitWebView WebKitWebView;

namespace pelterra::browser {

class PageCalls {
 public:
  // The calls into the document of `view`, which must outlive them.
  explicit PageCalls(WebKitWebView* view) : view_(view) {}

  // Calls `function_body` as an async function in the private script world of the top-level
  // page, with `string_args` as its named arguments. `done` receives the function's result as
  // text (a string as it is, anything else converted), or nothing when the page has no document,
  // the call failed or the document went.
  using ScriptDone = std::function<void(std::optional<std::string>)>;
  void CallScript(const std::string& function_body,
                  const std::map<std::string, std::string>& string_args, ScriptDone done);

  // Sends the message `name` with `parameters` (a floating GVariant, which the call takes) to the
  // program's web process extension in the top-level page. `done` receives the reply's
  // parameters, valid during the call, or null when the document went before it answered.
  using PageReply = std::function<void(GVariant* reply)>;
  void SendToPage(const char* name, GVariant* parameters, PageReply done);

  // A new document replaced the page: the calls to the one before are answered with nothing.
  void DocumentReplaced() { document_.Renew(); }

 private:
  WebKitWebView* view_;
  // The document's calls, given up with it; declared first, it goes last, once `lifetime_` has
  // kept its answers from calling back.
  OwnedCancellation document_;
  OwnedCancellation lifetime_;
};

}  // namespace pelterra::browser
