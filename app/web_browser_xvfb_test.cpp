// What the browser wrapper asks of WebKit itself, read back through WebKit's own API.
#include "app/web_browser.h"

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/gtk_test_support.h"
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

}  // namespace
}  // namespace pelterra::app
