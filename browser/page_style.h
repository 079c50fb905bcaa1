// The marks of the fields that the fill wrote, drawn over the top-level page by user style sheets,
// which the page's scripts cannot see. Input fields are marked by the engine's own autofilled
// state and one sheet draws them all. Text areas have no such state: a script of the program's
// private world posts the selector of the marked ones to window.webkit.messageHandlers.pageStyle,
// and a sheet for it takes the place of the one posted before, until a new document replaces the
// page; the empty text takes it away. The page's own scripts cannot post it.
#pragma once

#include <memory>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitUserStyleSheet WebKitUserStyleSheet;

namespace pelterra::browser {

class PageStyle {
 public:
  // Takes the sheets that the private world posts for the page of `view`, which must outlive it.
  explicit PageStyle(WebKitWebView* view);
  ~PageStyle();
  PageStyle(const PageStyle&) = delete;
  PageStyle& operator=(const PageStyle&) = delete;

  // A new document replaced the page: the style went with the one before.
  void DocumentReplaced() { MarkTextAreas(nullptr); }

 private:
  // Marks the text areas that `selector` picks out in place of those marked before; null or the
  // empty text marks none.
  void MarkTextAreas(const char* selector);

  struct SheetUnref {
    void operator()(WebKitUserStyleSheet* sheet) const;
  };

  WebKitWebView* view_;
  std::unique_ptr<WebKitUserStyleSheet, SheetUnref> marked_inputs_;
  std::unique_ptr<WebKitUserStyleSheet, SheetUnref> marked_text_areas_;
};

}  // namespace pelterra::browser
