// The About box on a real display (Xvfb): its place on the screen, its keys and its link.
#include "app/about_box.h"
#include "base/program_constants.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "app/text_contrast.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/real_input.h"
#include "tests/support/recording_shell.h"

namespace pelterra::app {
namespace {

// Fixture that opens the box against a recording shell and notes how it answers. The box's
// response handler keeps a pointer to the fixture, so the tests hold the box in a local that ends
// before the fixture does.
class AboutBoxXvfbTest : public ::testing::Test {
 protected:
  AboutBoxXvfbTest() { pelterra::test_support::InitGtk(); }

  // The response handler is connected before the box is shown, so an early answer is not lost.
  // Being mapped does not mean that the events that follow have been handled, so the main loop
  // runs for 50 ms more before a test reads positions or pixels.
  std::unique_ptr<AboutBox> Open() {
    auto about = std::make_unique<AboutBox>(shell_);
    about->signal_response().connect([this](int id) { response_ = id; });
    about->show();
    EXPECT_TRUE(pelterra::test_support::RunUntil([&] { return about->get_mapped(); }));
    pelterra::test_support::RunFor(std::chrono::milliseconds(50));
    return about;
  }

  test_support::RecordingShell shell_;
  // Empty until the box answers, which tells "still open" apart from every response id.
  std::optional<int> response_;
};

TEST(HostOfHomePageTest, DropsTheScheme) {
  EXPECT_EQ(HostOfHomePage("http://www.example.org"), "www.example.org");
  EXPECT_EQ(HostOfHomePage("https://www.example.org"), "www.example.org");
  // An address without a scheme comes back whole.
  EXPECT_EQ(HostOfHomePage("www.example.org"), "www.example.org");
}

TEST_F(AboutBoxXvfbTest, ShowsItsTextsAtAFixedPlaceWhereverTheMainWindowIs) {
  // The second round moves the main window to 600, 400; the expected corner below stays the same,
  // so a box placed relative to that window would fail.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{600, 400}}) {
    Gtk::Window main_window;
    main_window.move(x, y);
    main_window.show();
    auto about = Open();
    EXPECT_EQ(about->get_title(), "About Pelterra");
    EXPECT_FALSE(about->get_resizable());
    EXPECT_EQ(about->title_label().get_text(), "Pelterra");
    EXPECT_EQ(about->version_label().get_text(), std::string("Version ") + kVersion);
    EXPECT_EQ(about->link_label().get_text(), HostOfHomePage(kHomePageUrl));
    EXPECT_EQ(about->ok_button().get_label(), "O K");
    for (Gtk::Label* label : {&about->notice_label(), &about->title_label(), &about->link_label(),
                              &about->version_label()}) {
      // The box lets its labels end in an ellipsis when space runs out, so a text that does not
      // fit shows up here and not as a wrong string.
      EXPECT_FALSE(label->get_layout()->is_ellipsized()) << label->get_text() << " is cut short";
    }
    // The inner area's top-left corner: 2340 x 1935 twips from the screen's.
    int left = 0, top = 0;
    // The origin is that of the GDK window in root coordinates, without the window manager's
    // frame. At 15 twips to the pixel, 2340 / 15 = 156 and 1935 / 15 = 129.
    about->get_window()->get_origin(left, top);
    EXPECT_EQ(left, 156);
    EXPECT_EQ(top, 129);
  }
}

TEST_F(AboutBoxXvfbTest, EnterAndEscapeCloseItAsOkDoes) {
  for (guint key : {GDK_KEY_Return, GDK_KEY_KP_Enter, GDK_KEY_Escape}) {
    // Without the reset, the answer to the previous key would satisfy the check for this one.
    response_.reset();
    auto about = Open();
    pelterra::test_support::SendKeyPress(*about, key);
    EXPECT_EQ(response_, Gtk::RESPONSE_OK) << gdk_keyval_name(key);
  }
  response_.reset();
  auto about = Open();
  // Emits the button's signal directly, with no pointer involved.
  about->ok_button().clicked();
  EXPECT_EQ(response_, Gtk::RESPONSE_OK);
}

TEST_F(AboutBoxXvfbTest, EveryClickOnTheLinkOpensTheHomePageAndTheBoxStaysOpen) {
  auto about = Open();
  // The second round shows that the first click left the link working.
  for (int click = 0; click < 2; ++click) {
    ASSERT_TRUE(pelterra::test_support::ClickWithPointer(about->link_area()));
    // The click reaches the handler through the main loop, so the test waits for the count: one
    // address after the first click, two after the second.
    ASSERT_TRUE(pelterra::test_support::RunUntil(
        [&] { return shell_.opened.size() == static_cast<std::size_t>(click + 1); }));
  }
  EXPECT_EQ(shell_.opened, (std::vector<std::string>{kHomePageUrl, kHomePageUrl}));
  EXPECT_FALSE(response_.has_value());
  EXPECT_TRUE(about->get_visible());
}

// The dialog drawn into an image, as it shows on the screen.
Cairo::RefPtr<Cairo::ImageSurface> Render(Gtk::Window& window) {
  // RGB24 keeps each pixel in 32 bits, of which the upper 8 are unused.
  auto image = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, window.get_allocated_width(),
                                           window.get_allocated_height());
  auto cr = Cairo::Context::create(image);
  gtk_widget_draw(GTK_WIDGET(window.gobj()), cr->cobj());
  // Cairo asks for a flush before the pixels are read directly.
  image->flush();
  return image;
}

// The colours that `widget` shows in `image`: the background, the most common colour, and the
// text, the colour of the full-ink pixels (the one that contrasts most with the background of
// those that cover at least three pixels; edge pixels are blends of the two).
struct DrawnColours {
  Colour background, text;
};

// Counts how often each colour occurs inside the widget's allocation, then picks the two colours
// from the counts. The image must be of the widget's whole toplevel, since the coordinates are
// translated to that.
DrawnColours ColoursOf(Gtk::Widget& widget, const Cairo::RefPtr<Cairo::ImageSurface>& image) {
  int left = 0, top = 0;
  widget.translate_coordinates(*widget.get_toplevel(), 0, 0, left, top);
  std::map<std::uint32_t, int> counts;
  const unsigned char* data = image->get_data();
  for (int y = top; y < top + widget.get_allocated_height(); ++y) {
    for (int x = left; x < left + widget.get_allocated_width(); ++x) {
      // The stride is in bytes, so it is applied before the cast; x then counts whole pixels.
      const auto* pixel = reinterpret_cast<const std::uint32_t*>(data + y * image->get_stride());
      // The mask drops the unused byte, which would otherwise split one colour into several.
      ++counts[pixel[x] & 0xffffff];
    }
  }
  auto colour = [](std::uint32_t rgb) {
    return Colour{((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
  };
  // Black is only a starting value: if it does not occur, the lookup below adds it with a count of
  // 0 and the first real colour replaces it. Adding to a std::map leaves the running loop valid.
  std::uint32_t background = 0;
  for (const auto& [rgb, count] : counts) {
    if (count > counts[background]) background = rgb;
  }
  // The text starts out equal to the background, the lowest contrast there is. If nothing else is
  // drawn it stays so.
  DrawnColours drawn{colour(background), colour(background)};
  for (const auto& [rgb, count] : counts) {
    if (count >= 3 && ContrastRatio(colour(rgb), drawn.background) >
                          ContrastRatio(drawn.text, drawn.background)) {
      drawn.text = colour(rgb);
    }
  }
  return drawn;
}

// The box in the desktop's light and dark themes: every text reads against what it is drawn on.
TEST_F(AboutBoxXvfbTest, EveryTextReadsAgainstItsBackgroundInLightAndDarkThemes) {
  GtkSettings* settings = gtk_settings_get_default();
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "Adwaita dark" : "Adwaita");
    // The theme is set before the box is made, so the constructor already works out the link's
    // colour from it.
    g_object_set(settings, "gtk-theme-name", "Adwaita", "gtk-application-prefer-dark-theme", dark,
                 nullptr);
    auto about = Open();
    const auto image = Render(*about);
    for (Gtk::Label* label : {&about->title_label(), &about->version_label(), &about->link_label(),
                              &about->notice_label()}) {
      const DrawnColours drawn = ColoursOf(*label, image);
      EXPECT_GE(ContrastRatio(drawn.text, drawn.background), kReadableContrast)
          << label->get_text() << ": text " << drawn.text.red << "," << drawn.text.green << ","
          << drawn.text.blue << " on " << drawn.background.red << "," << drawn.background.green
          << "," << drawn.background.blue;
    }
  }
  // The settings belong to the whole process, so tests run later would otherwise get the dark
  // theme.
  g_object_set(settings, "gtk-application-prefer-dark-theme", FALSE, nullptr);
}

}  // namespace
}  // namespace pelterra::app
