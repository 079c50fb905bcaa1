// What the browser wrapper asks of WebKit itself, read back through WebKit's own API, and the
// context menu it adds to, opened with the real pointer on a page served from 127.0.0.1.
#include "app/web_browser.h"

#include <webkit2/webkit2.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/gtk_test_support.h"
#include "tests/support/http_server.h"
#include "tests/support/real_input.h"
#include "tests/support/recording_shell.h"

namespace pelterra::app {
namespace {

// The program leaves hardware acceleration to WebKit's own policy: only the environment turns
// it off, as the test session does for Xvfb with WEBKIT_DISABLE_COMPOSITING_MODE.
TEST(WebBrowserXvfbTest, HardwareAccelerationFollowsWebKitsDefault) {
  test_support::InitGtk();
  constexpr char kVariable[] = "WEBKIT_DISABLE_COMPOSITING_MODE";
  const char* session_value = g_getenv(kVariable);
  const std::optional<std::string> saved =
      session_value ? std::optional<std::string>(session_value) : std::nullopt;
  g_unsetenv(kVariable);  // WebKit reads it whenever it makes settings

  test_support::RecordingShell shell;
  WebBrowser1 browser(shell);
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(browser.widget().gobj()));
  WebKitSettings* defaults = webkit_settings_new();
  const WebKitHardwareAccelerationPolicy policy =
      webkit_settings_get_hardware_acceleration_policy(settings);
  const WebKitHardwareAccelerationPolicy default_policy =
      webkit_settings_get_hardware_acceleration_policy(defaults);
  g_object_unref(defaults);
  if (saved) g_setenv(kVariable, saved->c_str(), true);

  EXPECT_EQ(policy, default_policy);
}

using test_support::HttpResponse;
using test_support::RunUntil;

class ContextMenuXvfbTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { test_support::InitGtk(); }

  ContextMenuXvfbTest()
      : server_([](const std::string&) {
          return HttpResponse{200, "text/html; charset=utf-8", R"(<!DOCTYPE html>
<html><body style="margin: 0">
<p style="height: 200px">Add your affiliate program</p>
<input name="site_name" style="position: absolute; left: 300px; top: 300px; width: 200px">
</body></html>)"};
        }) {
    window_.set_default_size(800, 600);
    window_.add(browser_.widget());
    window_.show_all();
    browser_.signal_document_complete().connect([this] { ++documents_completed_; });
    browser_.signal_fill_page().connect([this] { chosen_.push_back("Fill This Page"); });
    browser_.signal_undo_fill().connect([this] { chosen_.push_back("Undo Fill"); });
    browser_.Navigate(server_.origin() + "/submit.html");
    EXPECT_TRUE(RunUntil([this] { return documents_completed_ > 0; }));
  }

  // Right-clicks at `x`,`y` of the page and returns the items of the menu that opens.
  std::vector<test_support::ShownMenuItem> RightClick(int x, int y) {
    EXPECT_TRUE(test_support::ClickAt(browser_.widget(), x, y, 3));
    Gtk::Menu* menu = test_support::WaitForPopupMenu();
    if (menu == nullptr) {
      ADD_FAILURE() << "no context menu opened at " << x << "," << y;
      return {};
    }
    menu_ = menu;
    return test_support::ItemsOf(*menu);
  }

  // The last items of the menu: its fill items and the separator before them.
  static std::vector<std::string> Tail(const std::vector<test_support::ShownMenuItem>& items) {
    std::vector<std::string> labels;
    for (std::size_t i = items.size() < 3 ? 0 : items.size() - 3; i < items.size(); ++i) {
      labels.push_back(items[i].label);
    }
    return labels;
  }

  test_support::HttpServer server_;
  test_support::RecordingShell shell_;
  WebBrowser1 browser_{shell_};
  Gtk::Window window_;
  Gtk::Menu* menu_ = nullptr;
  int documents_completed_ = 0;
  std::vector<std::string> chosen_;
};

// WebKit's own items, then the fill's, wherever the user right-clicks in the page.
TEST_F(ContextMenuXvfbTest, TheContextMenuHoldsTheFillItemsInThePageAndInATextField) {
  struct Case {
    const char* where;
    int x, y;
    const char* webkit_item;
  };
  for (const Case& place :
       {Case{"page", 100, 100, "_Reload"}, Case{"text field", 400, 310, "_Paste"}}) {
    const auto items = RightClick(place.x, place.y);
    ASSERT_GE(items.size(), 4u) << place.where;
    EXPECT_EQ(Tail(items), (std::vector<std::string>{"", "Fill This Page", "Undo Fill"}))
        << place.where;
    EXPECT_NE(std::find_if(items.begin(), items.end(),
                           [&](const auto& item) { return item.label == place.webkit_item; }),
              items.end())
        << place.where;
    EXPECT_TRUE(items[items.size() - 2].sensitive) << place.where;
    EXPECT_FALSE(items.back().sensitive) << place.where;  // nothing filled, nothing to undo
    test_support::CloseMenu(*menu_);
  }
  EXPECT_TRUE(chosen_.empty());
}

TEST_F(ContextMenuXvfbTest, ChoosingAFillItemTellsTheProgram) {
  browser_.SetUndoFillEnabled(true);
  for (const char* label : {"Undo Fill", "Fill This Page"}) {
    const auto items = RightClick(400, 310);
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const auto& item) { return item.label == label; });
    ASSERT_NE(found, items.end()) << label;
    ASSERT_TRUE(found->sensitive) << label;
    ASSERT_TRUE(test_support::ClickAt(*found->item, found->item->get_allocated_width() / 2,
                                      found->item->get_allocated_height() / 2));
    ASSERT_TRUE(RunUntil([] { return test_support::ShownPopupMenu() == nullptr; }));
  }
  EXPECT_TRUE(RunUntil([this] { return chosen_.size() == 2; }));
  EXPECT_EQ(chosen_, (std::vector<std::string>{"Undo Fill", "Fill This Page"}));

  browser_.SetUndoFillEnabled(false);
  const auto items = RightClick(100, 100);
  ASSERT_FALSE(items.empty());
  EXPECT_FALSE(items.back().sensitive);
  test_support::CloseMenu(*menu_);
}

}  // namespace
}  // namespace pelterra::app
