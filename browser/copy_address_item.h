// "Copy Page Address" in the page's context menu: puts the whole address of the page on screen on
// the clipboard, which the address in sight shows only while the pointer is near it.
#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

#include "base/glib_ptr.h"

typedef struct _WebKitContextMenu WebKitContextMenu;

namespace pelterra::browser {

class CopyAddressItem {
 public:
  // `shown_address` gives the whole address of the page on screen, or the empty text: not the
  // address that a load under way asks for.
  explicit CopyAddressItem(std::function<std::string()> shown_address);
  ~CopyAddressItem();
  CopyAddressItem(const CopyAddressItem&) = delete;
  CopyAddressItem& operator=(const CopyAddressItem&) = delete;

  // Adds the item to `menu`, which is about to show; it can be chosen while a page is on screen.
  void AppendTo(WebKitContextMenu* menu);

 private:
  std::function<std::string()> shown_address_;
  GObjectPtr<GSimpleAction> action_{g_simple_action_new("copy-page-address", nullptr)};
};

}  // namespace pelterra::browser
