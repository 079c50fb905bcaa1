// The keys that the browser answers by itself, whatever the page and wherever the focus is in the
// main window: Alt+Left and Alt+Right go back and forward, F5 and Ctrl+R reload, Escape stops a
// load (or closes the find bar), F1 asks for the help page, Ctrl+plus, Ctrl+minus and Ctrl+0 zoom,
// Ctrl+F finds in the page, F3 and Ctrl+G find the next match and Shift+F3 and Ctrl+Shift+G the
// previous one, Ctrl+P prints the page.
#pragma once

#include <gdk/gdk.h>

namespace pelterra::browser {

enum class BrowserCommand {
  kNone,
  kBack,
  kForward,
  kReload,
  kStop,
  kHelp,
  kZoomIn,
  kZoomOut,
  kZoomReset,
  kFind,
  kFindNext,
  kFindPrevious,
  kPrint,
};

// The command of the key `keyval` pressed with the modifiers of `state` (a GdkEventKey's).
BrowserCommand BrowserCommandOf(guint keyval, guint state);

}  // namespace pelterra::browser
