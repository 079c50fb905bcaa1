// The fill's items at the end of the page's context menu (WebKit's own, on the page and in its
// fields alike): "Fill This Page" and "Undo Fill".
#pragma once

#include <gio/gio.h>
#include <sigc++/signal.h>

#include "base/glib_ptr.h"

typedef struct _WebKitContextMenu WebKitContextMenu;

namespace pelterra::browser {

class FillMenu {
 public:
  FillMenu();
  ~FillMenu();
  FillMenu(const FillMenu&) = delete;
  FillMenu& operator=(const FillMenu&) = delete;

  // Ends `menu`, which is about to show, with the two items.
  void AppendTo(WebKitContextMenu* menu);
  // Whether "Undo Fill" can be chosen; at first it cannot.
  void SetUndoEnabled(bool enabled);

  sigc::signal<void()>& signal_fill_page() { return fill_page_; }
  sigc::signal<void()>& signal_undo_fill() { return undo_fill_; }

 private:
  GObjectPtr<GSimpleAction> fill_page_action_{g_simple_action_new("fill-page", nullptr)};
  GObjectPtr<GSimpleAction> undo_fill_action_{g_simple_action_new("undo-fill", nullptr)};
  sigc::signal<void()> fill_page_;
  sigc::signal<void()> undo_fill_;
};

}  // namespace pelterra::browser
