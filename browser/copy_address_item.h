// "Copy Page Address" in the page's context menu: puts the whole address of the page on screen on
// the clipboard, where the address in sight shows its host.
#pragma once

#include <gio/gio.h>

#include "base/glib_ptr.h"

typedef struct _WebKitContextMenu WebKitContextMenu;
typedef struct _WebKitWebView WebKitWebView;

namespace pelterra::browser {

class CopyAddressItem {
 public:
  // For the pages of `view`, which must outlive it.
  explicit CopyAddressItem(WebKitWebView* view);
  ~CopyAddressItem();
  CopyAddressItem(const CopyAddressItem&) = delete;
  CopyAddressItem& operator=(const CopyAddressItem&) = delete;

  // Adds the item to `menu`, which is about to show; it can be chosen while a page is on screen.
  void AppendTo(WebKitContextMenu* menu);

 private:
  WebKitWebView* view_;
  GObjectPtr<GSimpleAction> action_{g_simple_action_new("copy-page-address", nullptr)};
};

}  // namespace pelterra::browser
