/*
 * Turns a key press into at most one browser command, and keeps no state between calls. The
 * event's state is first reduced to the modifiers that accelerators use, then the key symbol picks
 * a case and the case checks those modifiers. A known key with other modifiers gives kNone, just
 * as an unknown key does.
 */
#include "browser/browser_keys.h"

#include <gtk/gtk.h>

namespace pelterra::browser {

BrowserCommand BrowserCommandOf(guint keyval, guint state) {
  // Lock and mouse button bits go here: Alt+Right with Num Lock on arrives as MOD1 | MOD2 and must
  // still equal MOD1.
  const guint modifiers = state & gtk_accelerator_get_default_mod_mask();
  const auto only = [modifiers](guint wanted, BrowserCommand command) {
    return modifiers == wanted ? command : BrowserCommand::kNone;
  };
  // The plus sign takes Shift on most keyboards; Ctrl+= is the same key without it.
  const auto control = [modifiers](BrowserCommand command) {
    // Ctrl+Shift leaves Ctrl and passes; Ctrl+Alt keeps both bits and fails.
    return (modifiers & ~GDK_SHIFT_MASK) == GDK_CONTROL_MASK ? command : BrowserCommand::kNone;
  };
  switch (keyval) {
    case GDK_KEY_Left:
      return only(GDK_MOD1_MASK, BrowserCommand::kBack);
    case GDK_KEY_Right:
      return only(GDK_MOD1_MASK, BrowserCommand::kForward);
    case GDK_KEY_F5:
      return only(0, BrowserCommand::kReload);
    case GDK_KEY_r:
    // Caps Lock gives the capital without a Shift modifier, so Ctrl+R still reloads then.
    case GDK_KEY_R:
      return only(GDK_CONTROL_MASK, BrowserCommand::kReload);
    case GDK_KEY_Escape:
      return only(0, BrowserCommand::kStop);
    case GDK_KEY_F1:
      return only(0, BrowserCommand::kHelp);
    case GDK_KEY_plus:
    case GDK_KEY_equal:
    case GDK_KEY_KP_Add:
      return control(BrowserCommand::kZoomIn);
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
    case GDK_KEY_KP_Subtract:
      return control(BrowserCommand::kZoomOut);
    case GDK_KEY_0:
    case GDK_KEY_KP_0:
      return only(GDK_CONTROL_MASK, BrowserCommand::kZoomReset);
    case GDK_KEY_f:
    case GDK_KEY_F:
      return only(GDK_CONTROL_MASK, BrowserCommand::kFind);
    case GDK_KEY_F3:
      return modifiers == GDK_SHIFT_MASK ? BrowserCommand::kFindPrevious
                                         : only(0, BrowserCommand::kFindNext);
    case GDK_KEY_g:
    case GDK_KEY_G:
      return modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK)
                 ? BrowserCommand::kFindPrevious
                 : only(GDK_CONTROL_MASK, BrowserCommand::kFindNext);
    case GDK_KEY_p:
    case GDK_KEY_P:
      return only(GDK_CONTROL_MASK, BrowserCommand::kPrint);
    default:
      return BrowserCommand::kNone;
  }
}

}  // namespace pelterra::browser
