// The Add Links dialog on a real display (Xvfb): what its buttons and keys do, and what it
// does when the added-links file cannot be written.
#include "sites/add_links_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "tests/support/dialog_driver.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/temp_folder.h"

namespace pelterra::sites {
namespace {

namespace fs = std::filesystem;
using pelterra::test_support::DialogDriver;
using pelterra::test_support::SendKeyPress;

// Each test gets a fresh fixture, so response_ is empty until that test's dialog answers.
class AddLinksDialogXvfbTest : public ::testing::Test {
 protected:
  AddLinksDialogXvfbTest() { pelterra::test_support::InitGtk(); }

  // The response handler writes to this fixture, so the dialog must not outlive it. The short run
  // after show() lets the window get its size and focus before a test checks them.
  std::unique_ptr<AddLinksDialog> Open() {
    auto dialog = std::make_unique<AddLinksDialog>(nullptr, folder_.path());
    dialog->signal_response().connect([this](int id) { response_ = id; });
    dialog->show();
    pelterra::test_support::RunFor(std::chrono::milliseconds(50));
    return dialog;
  }

  // Goes straight into the buffer without key events; keys whose handling matters are sent with
  // SendKeyPress.
  static void Type(AddLinksDialog& dialog, const Glib::ustring& text) {
    auto buffer = dialog.links_box().get_buffer();
    buffer->insert_at_cursor(text);
  }

  // A missing file and an empty one both give "", so this alone cannot tell them apart.
  std::string Links() const {
    return fs::exists(folder_.path() / "addedlinks.txt") ? folder_.Read("addedlinks.txt") : "";
  }

  pelterra::test_support::TempFolder folder_;
  std::optional<int> response_;
};

TEST_F(AddLinksDialogXvfbTest, EnterStartsANewLineEscapeDoesNothingAndOkAppends) {
  folder_.Write("addedlinks.txt", "http://old.example/\r\n");
  auto dialog = Open();
  EXPECT_EQ(dialog->get_title(), "Add Links");
  EXPECT_EQ(dialog->links_box().get_buffer()->get_text(), "");
  EXPECT_TRUE(dialog->links_box().is_focus());
  // The designed inner area, 5265 x 4080 twips.
  EXPECT_EQ(dialog->get_allocated_width(), 351);
  EXPECT_EQ(dialog->get_allocated_height(), 272);
  EXPECT_FALSE(dialog->label().get_layout()->is_ellipsized()) << "the instruction is cut short";

  Type(*dialog, "http://a.example/submit");
  SendKeyPress(*dialog, GDK_KEY_Return);
  Type(*dialog, "http://b.example/");
  SendKeyPress(*dialog, GDK_KEY_Escape);
  pelterra::test_support::RunFor(std::chrono::milliseconds(50));
  // A GTK dialog normally closes on Escape, which would have left a response here.
  EXPECT_FALSE(response_.has_value());
  EXPECT_EQ(dialog->links_box().get_buffer()->get_text(),
            "http://a.example/submit\nhttp://b.example/");

  dialog->ok_button().clicked();
  EXPECT_EQ(response_, Gtk::RESPONSE_OK);
  EXPECT_EQ(Links(), "http://old.example/\r\nhttp://a.example/submit\r\nhttp://b.example/\r\n");
}

TEST_F(AddLinksDialogXvfbTest, CancelWritesNothing) {
  folder_.Write("addedlinks.txt", "http://old.example/\r\n");
  auto dialog = Open();
  Type(*dialog, "http://a.example/");
  dialog->cancel_button().clicked();
  EXPECT_EQ(response_, Gtk::RESPONSE_CANCEL);
  EXPECT_EQ(Links(), "http://old.example/\r\n");
}

TEST_F(AddLinksDialogXvfbTest, AFileThatCannotBeWrittenKeepsTheDialogOpenWithTheText) {
  // A directory under the file's name makes the append fail even for root, which a read-only file
  // would not.
  fs::create_directory(folder_.path() / "addedlinks.txt");  // in the way of the file
  auto dialog = Open();
  Type(*dialog, "http://a.example/");
  std::string message;
  {
    DialogDriver driver;
    // Arranged before the click, because it is OnOkClicked, run by that click, that brings up the
    // message.
    driver.Then<Gtk::MessageDialog>(pelterra::test_support::Press("_OK", &message));
    dialog->ok_button().clicked();
  }
  EXPECT_NE(message.find("addedlinks.txt"), std::string::npos) << message;
  EXPECT_FALSE(response_.has_value());
  EXPECT_EQ(dialog->links_box().get_buffer()->get_text(), "http://a.example/");

  // Once the way is clear, the same OK adds the kept text.
  fs::remove(folder_.path() / "addedlinks.txt");
  dialog->ok_button().clicked();
  EXPECT_EQ(response_, Gtk::RESPONSE_OK);
  EXPECT_EQ(Links(), "http://a.example/\r\n");
}

}  // namespace
}  // namespace pelterra::sites
