/*
 * Checks the key table of BrowserCommandOf() with one list of key presses and the command expected
 * for each. The rows mix combinations that must work with near misses that must give kNone, so a
 * modifier test that became too loose fails as surely as a missing key. A new shortcut needs both
 * kinds of row.
 */
#include "browser/browser_keys.h"

#include <gtest/gtest.h>

namespace pelterra::browser {
namespace {

TEST(BrowserKeysTest, EachKeyWithItsModifiersOnly) {
  struct Case {
    guint keyval;
    // The state as an event carries it, before any masking, so a row can include Num Lock.
    guint state;
    BrowserCommand command;
  };
  // Ctrl+Shift+R and Ctrl+Alt+F give kNone because one modifier too many remains, while
  // Ctrl+Shift+plus zooms because Shift is left out of that comparison.
  const Case cases[] = {
      {GDK_KEY_Left, GDK_MOD1_MASK, BrowserCommand::kBack},
      {GDK_KEY_Left, 0, BrowserCommand::kNone},  // the page's own arrow key
      {GDK_KEY_Right, GDK_MOD1_MASK | GDK_MOD2_MASK, BrowserCommand::kForward},  // Num Lock on
      {GDK_KEY_F5, 0, BrowserCommand::kReload},
      {GDK_KEY_r, GDK_CONTROL_MASK, BrowserCommand::kReload},
      {GDK_KEY_R, GDK_CONTROL_MASK | GDK_SHIFT_MASK, BrowserCommand::kNone},
      {GDK_KEY_Escape, 0, BrowserCommand::kStop},
      {GDK_KEY_F1, 0, BrowserCommand::kHelp},
      {GDK_KEY_plus, GDK_CONTROL_MASK | GDK_SHIFT_MASK, BrowserCommand::kZoomIn},
      {GDK_KEY_equal, GDK_CONTROL_MASK, BrowserCommand::kZoomIn},
      {GDK_KEY_KP_Add, GDK_CONTROL_MASK, BrowserCommand::kZoomIn},
      {GDK_KEY_plus, 0, BrowserCommand::kNone},  // typed text
      {GDK_KEY_minus, GDK_CONTROL_MASK, BrowserCommand::kZoomOut},
      {GDK_KEY_KP_Subtract, GDK_CONTROL_MASK, BrowserCommand::kZoomOut},
      {GDK_KEY_0, GDK_CONTROL_MASK, BrowserCommand::kZoomReset},
      {GDK_KEY_f, GDK_CONTROL_MASK, BrowserCommand::kFind},
      {GDK_KEY_f, GDK_CONTROL_MASK | GDK_MOD1_MASK, BrowserCommand::kNone},
      {GDK_KEY_F3, 0, BrowserCommand::kFindNext},
      {GDK_KEY_F3, GDK_SHIFT_MASK, BrowserCommand::kFindPrevious},
      {GDK_KEY_F3, GDK_CONTROL_MASK, BrowserCommand::kNone},
      {GDK_KEY_g, GDK_CONTROL_MASK, BrowserCommand::kFindNext},
      {GDK_KEY_G, GDK_CONTROL_MASK | GDK_SHIFT_MASK, BrowserCommand::kFindPrevious},
      {GDK_KEY_g, 0, BrowserCommand::kNone},  // typed text
      {GDK_KEY_p, GDK_CONTROL_MASK, BrowserCommand::kPrint},
      {GDK_KEY_a, GDK_CONTROL_MASK, BrowserCommand::kNone},  // the text box's own
  };
  for (const Case& test : cases) {
    // EXPECT lets the later rows run after a mismatch, and the message names the key and state
    // that failed.
    EXPECT_EQ(BrowserCommandOf(test.keyval, test.state), test.command)
        << gdk_keyval_name(test.keyval) << " with state " << test.state;
  }
}

}  // namespace
}  // namespace pelterra::browser
