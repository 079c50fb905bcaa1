// Every window and dialog at the desktop's text scales, on a real display (Xvfb): twips follow
// the screen's font resolution, so each label, button and notice shows its whole text at a
// text scale of 1.25 (120 dpi) as at 1 (96 dpi). The resolution is set as the desktop sets it,
// through GtkSettings' gtk-xft-dpi.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "app/about_box.h"
#include "app/main_window.h"
#include "items/item_editor.h"
#include "items/items_dialog.h"
#include "sites/add_links_dialog.h"
#include "tests/support/browser_test_support.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/program_files.h"
#include "tests/support/recording_shell.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_text.h"
#include "ui/dialog_layout.h"

namespace pelterra::app {
namespace {

namespace fs = std::filesystem;
using pelterra::test_support::RunFor;
using pelterra::test_support::RunUntil;
using test_support::RecordingShell;
using test_support::TextsNotShownWhole;

void SetFontResolution(int dpi) {
  g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", dpi > 0 ? dpi * 1024 : -1, nullptr);
}

class TextScaleXvfbTest : public ::testing::TestWithParam<int> {
 protected:
  TextScaleXvfbTest() {
    pelterra::test_support::InitBrowserTests();
    SetFontResolution(GetParam());
  }
  ~TextScaleXvfbTest() override { SetFontResolution(-1); }

  // Shows `window` and waits until it is drawn in its final size.
  static void Show(Gtk::Window& window) {
    window.show();
    ASSERT_TRUE(RunUntil([&] { return window.get_mapped(); }));
    RunFor(std::chrono::milliseconds(100));
  }

  int dpi() const { return GetParam(); }
  static int Pixels(int twips, int dpi) {
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
  }
};

TEST_P(TextScaleXvfbTest, AnInchIs1440TwipsAtTheScreensFontResolution) {
  EXPECT_DOUBLE_EQ(ui::TwipsPerPixel(), 1440.0 / dpi());  // 15 at 96 dpi, 12 at 120
  EXPECT_EQ(ui::Twips(1440), dpi());
  EXPECT_EQ(ui::Twips(1335), Pixels(1335, dpi()));
}

TEST_P(TextScaleXvfbTest, TheAboutBoxShowsItsWholeText) {
  RecordingShell shell;
  AboutBox about(shell);
  Show(about);
  EXPECT_EQ(TextsNotShownWhole(about), std::vector<std::string>{});
  // Its fixed place on the screen is in twips too.
  int left = 0, top = 0;
  about.get_window()->get_origin(left, top);
  EXPECT_EQ(left, Pixels(2340, dpi()));
  EXPECT_EQ(top, Pixels(1935, dpi()));
}

TEST_P(TextScaleXvfbTest, TheItemsDialogAndTheInformationEditorShowTheirWholeText) {
  pelterra::test_support::TempFolder program;
  fs::create_directory(program.path() / "Info");
  items::InfoItem active;
  std::int32_t edit_mode = items::kEditModeNone;
  pelterra::test_support::MemorySecretStore store;
  items::ItemsContext context{program.path(), active, edit_mode, store};
  items::ItemsDialog items_dialog(nullptr, context);
  Show(items_dialog);
  EXPECT_EQ(TextsNotShownWhole(items_dialog), std::vector<std::string>{});

  items::ItemEditor editor(items_dialog, context, std::nullopt);
  Show(editor);
  EXPECT_EQ(TextsNotShownWhole(editor), std::vector<std::string>{});
  EXPECT_EQ(editor.ok_button().get_allocated_width(), Pixels(975, dpi()));
}

TEST_P(TextScaleXvfbTest, TheAddLinksDialogShowsItsWholeText) {
  pelterra::test_support::TempFolder program;
  sites::AddLinksDialog add_links(nullptr, program.path());
  Show(add_links);
  EXPECT_EQ(TextsNotShownWhole(add_links), std::vector<std::string>{});
}

TEST_P(TextScaleXvfbTest, TheMainWindowShowsItsWholeTextAndItsControlsTakeTwipsAtTheScale) {
  pelterra::test_support::TempFolder program;
  pelterra::test_support::CopyProgramFiles(PELTERRA_PROGRAM_DIR, program.path());
  program.Write("addedlinks.txt", "http://127.0.0.1/a-link-of-the-user\r\n");
  SharedState state;
  RecordingShell shell;
  test_support::MemorySecretStore store;
  MainWindow form(state, shell, store, Places{program.path(), program.path(), true});
  form.StartUp();
  Show(form);
  auto* next = pelterra::test_support::FindByAccessibleName(form, "Next");
  auto* add_links = pelterra::test_support::FindByAccessibleName(form, "Add Links");
  // The list's frame: the widget that the window's layout places.
  Gtk::Widget* list_frame = pelterra::test_support::FindByAccessibleName(form, "Sites");
  while (list_frame && !dynamic_cast<Gtk::Layout*>(list_frame->get_parent())) {
    list_frame = list_frame->get_parent();
  }
  ASSERT_TRUE(next && add_links && list_frame);
  // The layout pass has run once the list stands at the top, 10 twips down.
  ASSERT_TRUE(RunUntil([&] { return list_frame->get_allocation().get_y() == Pixels(10, dpi()); }));
  EXPECT_EQ(list_frame->get_allocated_width(), Pixels(3315, dpi()));
  EXPECT_EQ(next->get_allocated_width(), Pixels(1335, dpi()));
  EXPECT_EQ(next->get_allocated_height(), Pixels(375, dpi()));
  EXPECT_EQ(add_links->get_allocated_width(), Pixels(1275, dpi()));
  EXPECT_EQ(TextsNotShownWhole(form), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(DesktopTextScales, TextScaleXvfbTest, ::testing::Values(96, 120),
                         [](const ::testing::TestParamInfo<int>& tested) {
                           return "At" + std::to_string(tested.param) + "dpi";
                         });

// The user changes the text scale while the program runs: the main window's controls take
// their twips at the new scale.
TEST(TextScaleChangeXvfbTest, TheMainWindowFollowsATextScaleChangedWhileItRuns) {
  pelterra::test_support::InitBrowserTests();
  SetFontResolution(96);
  pelterra::test_support::TempFolder program;
  SharedState state;
  RecordingShell shell;
  test_support::MemorySecretStore store;
  MainWindow form(state, shell, store, Places{program.path(), program.path(), true});
  form.show();
  auto* next = pelterra::test_support::FindByAccessibleName(form, "Next");
  ASSERT_TRUE(RunUntil([&] { return next->get_allocated_width() == 89; }));  // 1335 twips
  SetFontResolution(120);
  EXPECT_TRUE(RunUntil([&] { return next->get_allocated_width() == 111; }))
      << next->get_allocated_width();
  EXPECT_EQ(next->get_allocated_height(), 31);  // 375 twips
  SetFontResolution(-1);
}

}  // namespace
}  // namespace pelterra::app
