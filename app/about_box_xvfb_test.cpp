// The About box on a real display (Xvfb): its place on the screen, its keys and its link.
#include "app/about_box.h"
#include "app/version.h"

#include <gtest/gtest.h>

#include <optional>

#include "app/settings.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/recording_shell.h"

namespace pelterra::app {
namespace {

class AboutBoxXvfbTest : public ::testing::Test {
 protected:
  AboutBoxXvfbTest() { pelterra::test_support::InitGtk(); }

  std::unique_ptr<FrmF2> Open() {
    auto about = std::make_unique<FrmF2>(shell_);
    about->signal_response().connect([this](int id) { response_ = id; });
    about->show();
    EXPECT_TRUE(pelterra::test_support::RunUntil([&] { return about->get_mapped(); }));
    pelterra::test_support::RunFor(std::chrono::milliseconds(50));
    return about;
  }

  test_support::RecordingShell shell_;
  std::optional<int> response_;
};

TEST(HostOfHomePageTest, DropsTheScheme) {
  EXPECT_EQ(HostOfHomePage("http://www.example.org"), "www.example.org");
  EXPECT_EQ(HostOfHomePage("https://www.example.org"), "www.example.org");
  EXPECT_EQ(HostOfHomePage("www.example.org"), "www.example.org");
}

TEST_F(AboutBoxXvfbTest, ShowsItsTextsAtAFixedPlaceWhereverTheMainWindowIs) {
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{600, 400}}) {
    Gtk::Window main_window;
    main_window.move(x, y);
    main_window.show();
    auto about = Open();
    EXPECT_EQ(about->get_title(), "About Pelterra");
    EXPECT_FALSE(about->get_resizable());
    EXPECT_EQ(about->lblTitle.get_text(), "Pelterra");
    EXPECT_EQ(about->Label2.get_text(), std::string("Version ") + kVersion);
    EXPECT_EQ(about->Label1.get_text(), HostOfHomePage(HomePageUrl));
    EXPECT_EQ(about->cmdOK.get_label(), "O K");
    for (Gtk::Label* label :
         {&about->lblDisclaimer, &about->lblTitle, &about->Label1, &about->Label2}) {
      EXPECT_FALSE(label->get_layout()->is_ellipsized()) << label->get_text() << " is cut short";
    }
    // The inner area's top-left corner: 2340 x 1935 twips from the screen's.
    int left = 0, top = 0;
    about->get_window()->get_origin(left, top);
    EXPECT_EQ(left, 156);
    EXPECT_EQ(top, 129);
  }
}

TEST_F(AboutBoxXvfbTest, EnterAndEscapeCloseItAsOkDoes) {
  for (guint key : {GDK_KEY_Return, GDK_KEY_KP_Enter, GDK_KEY_Escape}) {
    response_.reset();
    auto about = Open();
    pelterra::test_support::PressKey(*about, key);
    EXPECT_EQ(response_, Gtk::RESPONSE_OK) << gdk_keyval_name(key);
  }
  response_.reset();
  auto about = Open();
  about->cmdOK.clicked();
  EXPECT_EQ(response_, Gtk::RESPONSE_OK);
}

TEST_F(AboutBoxXvfbTest, EveryClickOnTheLinkOpensTheHomePageAndTheBoxStaysOpen) {
  auto about = Open();
  for (int click = 0; click < 2; ++click) {
    ASSERT_TRUE(pelterra::test_support::ClickWithPointer(about->link_area));
    ASSERT_TRUE(pelterra::test_support::RunUntil(
        [&] { return shell_.opened.size() == static_cast<std::size_t>(click + 1); }));
  }
  EXPECT_EQ(shell_.opened, (std::vector<std::string>{HomePageUrl, HomePageUrl}));
  EXPECT_FALSE(response_.has_value());
  EXPECT_TRUE(about->get_visible());
}

}  // namespace
}  // namespace pelterra::app
