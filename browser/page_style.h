// The style sheet that the program's private world puts over the top-level page (the marks of the
// text areas that the fill wrote): a script there posts the sheet's text to
// window.webkit.messageHandlers.pageStyle, and it applies as a user style sheet, which the page's
// scripts cannot see, in place of the one posted before, until a new document replaces the page.
// The empty text takes it away. The page's own scripts cannot post it.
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
  void DocumentReplaced() { Set(nullptr); }

 private:
  // Puts `css` in place of the sheet applied before; null or the empty text takes it away.
  void Set(const char* css);

  struct SheetUnref {
    void operator()(WebKitUserStyleSheet* sheet) const;
  };

  WebKitWebView* view_;
  std::unique_ptr<WebKitUserStyleSheet, SheetUnref> sheet_;
};

}  // namespace pelterra::browser
