// Saving the page on screen whole, as WebKit saves it: one MHTML file, the document with every
// resource that it shows.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "base/cancellation.h"
#include "base/result.h"

typedef struct _WebKitWebView WebKitWebView;

namespace pelterra::browser {

class PageSaving {
 public:
  explicit PageSaving(WebKitWebView* view) : view_(view) {}

  // Saves the page on screen and gives `done` its bytes; or an error in plain English words, as
  // the campaign record keeps it: the page is larger than `largest` bytes (then nothing more of
  // it is read), or WebKit could not save it. `done` is never called once another document has
  // replaced the page, nor after the browser is gone.
  using Saved = std::function<void(Result<std::string> mhtml)>;
  void Save(std::size_t largest, Saved done);
  // A new document replaced the page: a save under way is given up.
  void DocumentReplaced() { document_.Renew(); }

 private:
  WebKitWebView* view_;
  OwnedCancellation document_;
};

}  // namespace pelterra::browser
