// The Items dialog and the Information editor end to end, on a real display (Xvfb) and the
// real Secret Service of the test session. Modal dialogs that a click opens are answered by a
// DialogDriver from the main loop, which runs on while they are open.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "items/item_editor.h"
#include "items/item_file.h"
#include "items/item_folder.h"
#include "items/items_dialog.h"
#include "items/libsecret_store.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/gtk_test_support.h"
#include "tests/support/items_dialog_driving.h"
#include "tests/support/items_now.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/temp_folder.h"

namespace pelterra::items {
namespace {

namespace fs = std::filesystem;
using pelterra::test_support::DialogDriver;
using pelterra::test_support::FinishEditing;
using pelterra::test_support::Press;
using pelterra::test_support::ProcessPendingEvents;
using pelterra::test_support::ReadItemNow;
using pelterra::test_support::SendKeyPress;
using pelterra::test_support::WriteItemNow;

// Gives each test a data folder with an item folder in it, the session's secret store and a set of
// active slots. Open() lends active_ and edit_mode_ to the dialog by reference, so a test reads
// the dialog's effects from the fixture's own members, and from the files through Files() and
// ReadItemNow().
class ItemsDialogXvfbTest : public ::testing::Test {
 protected:
  ItemsDialogXvfbTest() {
    test_support::InitGtk();
    fs::create_directory(info());
  }

  fs::path info() const { return ItemFolder(program_.path()); }

  // The name decides the file; the title slot of the item is left as given, so WriteItem("b")
  // makes a b.txt whose title is empty. ASSERT_TRUE returns only from this helper: after a failed
  // write the test is marked failed but runs on.
  void WriteItem(const std::string& name, InfoItem item = NewItem()) {
    ASSERT_TRUE(WriteItemNow(info(), name, item, store_, {}, ProcessPendingEvents).ok()) << name;
  }

  static InfoItem NewItem() {
    InfoItem item;
    item[Field::kUrl] = "http://";
    item[Field::kCompanyUrl] = "http://";
    return item;
  }

  // A ItemsDialog as the menu command opens it, shown but not run.
  std::unique_ptr<ItemsDialog> Open(SecretStore* store = nullptr) {
    // The dialog keeps only a reference to the context, so the context lives in the fixture and
    // not in this function. The two callbacks stay empty, and OnOkClicked() skips an empty
    // item_activated.
    context_ = std::make_unique<ItemsContext>(
        ItemsContext{program_.path(), active_, edit_mode_, store ? *store : store_});
    auto dialog = std::make_unique<ItemsDialog>(nullptr, *context_);
    // Connected before the dialog is shown, so no response is missed. The handler only records the
    // answer; the dialog object stays for the test to look at.
    dialog->signal_response().connect([this](int id) { response_ = id; });
    dialog->show();
    ProcessPendingEvents();
    return dialog;
  }

  static std::vector<std::string> Entries(const ItemsDialog& dialog) {
    std::vector<std::string> entries;
    for (int i = 0; i < dialog.ListCount(); ++i) entries.push_back(dialog.ListText(i));
    return entries;
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(info())) {
      files.push_back(entry.path().filename());
    }
    // A directory iterator promises no order, so the names are sorted before tests compare them.
    std::sort(files.begin(), files.end());
    return files;
  }

  test_support::TempFolder program_;
  LibsecretStore store_;
  InfoItem active_;
  std::int32_t edit_mode_ = kEditModeNone;
  std::unique_ptr<ItemsContext> context_;
  // Empty until a dialog answers, which is how a test sees that the dialog is still open. A test
  // that checks the answer of a later dialog has to reset it first.
  std::optional<int> response_;
};

TEST_F(ItemsDialogXvfbTest, AddThenOkWithNothingTypedWritesANewItemAsTheLastEntry) {
  WriteItem("b");
  WriteItem("a");
  auto dialog = Open();
  DialogDriver driver;
  // The steps are queued before the click, because the editor that the click opens is answered
  // from the main loop afterwards.
  driver.Then<ItemEditor>([](ItemEditor& editor) { editor.ok_button().clicked(); });
  dialog->add_button().clicked();
  FinishEditing(driver, *dialog);

  EXPECT_EQ(edit_mode_, kEditModeCreate);
  // An untouched new item has an empty title, so its file is just .txt. Beyond the empty form it
  // holds only the two default addresses, 2 * 7 = 14 bytes.
  EXPECT_EQ(program_.Read("Info/.txt").size(),
            kEmptyItemFileBytes + 2 * std::string("http://").size());
  // The new entry is appended, although a fresh listing would sort the empty name first.
  EXPECT_EQ(Entries(*dialog), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(dialog->ListIndex(), 2);
  EXPECT_FALSE(response_.has_value()) << "the Items dialog stays open";
}

TEST_F(ItemsDialogXvfbTest, EditThatChangesTheTitleLeavesOnlyTheNewFileAndEntry) {
  // The values cover a line break inside a box and a password that has to come back from the
  // keyring, so the rename is seen to carry both along.
  InfoItem old_item = NewItem();
  old_item[Field::kTitle] = "Old";
  old_item[Field::kDescription] = "two\r\nlines";
  old_item[Field::kPassword] = "s3cret";
  WriteItem("Old", old_item);
  WriteItem("Other");
  active_[Field::kTitle] = "Old";
  auto dialog = Open();
  ASSERT_EQ(dialog->ListIndex(), 0);

  DialogDriver driver;
  driver.Then<ItemEditor>([](ItemEditor& editor) {
    EXPECT_EQ(editor.BoxText(Field::kTitle), "Old");
    EXPECT_EQ(editor.BoxText(Field::kDescription), "two\r\nlines");
    // The keyring opens the password while the editor is up.
    EXPECT_TRUE(test_support::RunUntil([&] { return !editor.Waiting(); }));
    EXPECT_EQ(editor.BoxText(Field::kPassword), "s3cret");
    editor.entry(Field::kTitle).set_text("New");
    editor.ok_button().clicked();
  });
  dialog->edit_button().clicked();
  FinishEditing(driver, *dialog);

  EXPECT_EQ(edit_mode_, kEditModeRewrite);
  EXPECT_EQ(Files(), (std::vector<std::string>{"New.txt", "Other.txt"}));
  // The rename drops row 0 and appends, so "New" follows "Other" here, while the sorted file list
  // has it first.
  EXPECT_EQ(Entries(*dialog), (std::vector<std::string>{"Other", "New"}));
  EXPECT_EQ(dialog->ListIndex(), 1);
  InfoItem expected = old_item;
  expected[Field::kTitle] = "New";
  const auto read = ReadItemNow(info(), "New", store_, ProcessPendingEvents);
  ASSERT_TRUE(read);
  // Every field is compared, so a value lost or altered on the way through the boxes shows up, the
  // decrypted password included.
  for (Field field : kFields) EXPECT_EQ(read->fields[field], expected[field]);
}

TEST_F(ItemsDialogXvfbTest, EditAndOkWithoutChangesRewritesTheSameBytes) {
  InfoItem item = NewItem();
  item[Field::kTitle] = "Shop";
  // A blank line, braces, a lone CR and, below, a lone LF are what a text box or the file format
  // might alter; the byte comparison at the end catches a change to one of them.
  item[Field::kDescription] = "a\r\n\r\n{b}\r";
  item[Field::kProgramDetails] = "x\ny\r\n";
  WriteItem("Shop", item);
  const std::string before = program_.Read("Info/Shop.txt");
  auto dialog = Open();
  DialogDriver driver;
  driver.Then<ItemEditor>([](ItemEditor& editor) { editor.ok_button().clicked(); });
  dialog->edit_button().clicked();
  FinishEditing(driver, *dialog);
  EXPECT_EQ(program_.Read("Info/Shop.txt"), before);
  EXPECT_EQ(Entries(*dialog), std::vector<std::string>{"Shop"});
}

TEST_F(ItemsDialogXvfbTest, LineBreaksTypedInMultiLineBoxesAreStoredAsCrLf) {
  auto dialog = Open();
  DialogDriver driver;
  driver.Then<ItemEditor>([](ItemEditor& editor) {
    editor.entry(Field::kTitle).set_text("Typed");
    // Inserted as interactive input, the way typing reaches the buffer. A lone LF is to be stored
    // as CR LF, while a CR LF already there must not be doubled: "one\r\ntwo\n" becomes
    // "one\r\ntwo\r\n".
    editor.text_view(Field::kDescription)
        .get_buffer()
        ->insert_interactive_at_cursor("first\nsecond", true);
    editor.text_view(Field::kProgramDetails)
        .get_buffer()
        ->insert_interactive_at_cursor("one\r\ntwo\n", true);
    editor.ok_button().clicked();
  });
  dialog->add_button().clicked();
  FinishEditing(driver, *dialog);
  const auto read = ReadItemNow(info(), "Typed", store_, ProcessPendingEvents);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->fields[Field::kDescription], "first\r\nsecond");
  EXPECT_EQ(read->fields[Field::kProgramDetails], "one\r\ntwo\r\n");
}

TEST_F(ItemsDialogXvfbTest, CancelAndAddAfterEditLeaveNothingBehind) {
  InfoItem item = NewItem();
  item[Field::kTitle] = "Shop";
  item[Field::kPhone] = "555";
  WriteItem("Shop", item);
  const std::string before = program_.Read("Info/Shop.txt");
  auto dialog = Open();
  DialogDriver driver;
  driver
      .Then<ItemEditor>([](ItemEditor& editor) {
        editor.entry(Field::kPhone).set_text("changed");
        editor.cancel_button().clicked();
      })
      .Then<ItemEditor>([](ItemEditor& editor) {
        // The second editor must show a new item's defaults, neither the stored phone "555" nor
        // the "changed" typed into the first.
        EXPECT_EQ(editor.BoxText(Field::kTitle), "");
        EXPECT_EQ(editor.BoxText(Field::kUrl), "http://");
        EXPECT_EQ(editor.BoxText(Field::kPhone), "");
        editor.cancel_button().clicked();
      });
  dialog->edit_button().clicked();
  // The first editor must be gone before the second click, since the dialog holds one editor at a
  // time and OpenEditor() would replace it.
  test_support::RunUntil([&] { return dialog->editor() == nullptr; });
  dialog->add_button().clicked();
  FinishEditing(driver, *dialog);
  EXPECT_EQ(program_.Read("Info/Shop.txt"), before);
  EXPECT_EQ(Entries(*dialog), std::vector<std::string>{"Shop"});
}

TEST_F(ItemsDialogXvfbTest, DeleteSelectsTheEntryThatTakesThePlace) {
  struct Case {
    int delete_at;
    std::vector<std::string> left;
    std::optional<int> selected;
  };
  // Deleting the last of three selects the new last entry; deleting the first or the middle one
  // selects the entry that moved up into its row.
  for (const Case& c : {Case{2, {"a", "b"}, 1}, Case{0, {"b", "c"}, 0}, Case{1, {"a", "c"}, 1}}) {
    for (const char* name : {"a", "b", "c"}) WriteItem(name);
    auto dialog = Open();
    dialog->SelectEntry(c.delete_at);
    dialog->delete_button().clicked();
    EXPECT_EQ(Entries(*dialog), c.left);
    EXPECT_EQ(dialog->ListIndex(), c.selected);
    EXPECT_EQ(ListItemNames(info()), c.left);
    // Empties the folder, so that the next round lists just its own three items.
    for (const auto& name : c.left) ASSERT_TRUE(RemoveItemFile(info(), name).ok());
  }

  WriteItem("only");
  auto dialog = Open();
  dialog->delete_button().clicked();
  EXPECT_EQ(dialog->ListCount(), 0);
  EXPECT_TRUE(fs::is_empty(info()));
  dialog->delete_button().clicked();  // an empty list: nothing happens
  dialog->edit_button().clicked();
  EXPECT_EQ(dialog->ListCount(), 0);
}

TEST_F(ItemsDialogXvfbTest, OpeningPreselectsTheFirstEntryThatContainsTheActiveTitle) {
  struct Case {
    std::vector<std::string> items;
    std::string active_title;
    int selected;
  };
  // "Best Shop" wins over the exact "Shop" because it contains the title and comes earlier. An
  // empty title or one found nowhere, such as "Gamma", leads to row 0. The items are given in
  // listing order, so Entries() can be compared with them directly.
  for (const Case& c : {Case{{"Best Shop", "Shop"}, "Shop", 0}, Case{{"Alpha", "Shop"}, "Shop", 1},
                        Case{{"Alpha", "Beta"}, "", 0}, Case{{"Alpha", "Beta"}, "Gamma", 0}}) {
    for (const auto& name : c.items) WriteItem(name);
    active_[Field::kTitle] = c.active_title;
    auto dialog = Open();
    EXPECT_EQ(Entries(*dialog), c.items);
    EXPECT_EQ(dialog->ListIndex(), c.selected) << c.active_title;
    for (const auto& name : c.items) ASSERT_TRUE(RemoveItemFile(info(), name).ok());
  }
}

TEST_F(ItemsDialogXvfbTest, RenameWhoseOldFileCannotBeRemovedKeepsItsEntry) {
  WriteItem("Old");
  auto dialog = Open();
  std::string told;
  DialogDriver driver;
  driver
      .Then<ItemEditor>([this](ItemEditor& editor) {
        // Something in the old file's place that cannot be removed as a file.
        fs::remove(info() / "Old.txt");
        // Needs the file gone first, as a folder cannot take the name while it is there. This
        // happens with the editor open, after the dialog has read the old item.
        fs::create_directory(info() / "Old.txt");
        editor.entry(Field::kTitle).set_text("New");
        editor.ok_button().clicked();
      })
      .Then<Gtk::MessageDialog>(Press("_OK", &told));
  dialog->edit_button().clicked();
  FinishEditing(driver, *dialog);

  EXPECT_NE(told.find("could not be removed"), std::string::npos) << told;
  EXPECT_TRUE(fs::is_regular_file(info() / "New.txt"));
  EXPECT_TRUE(fs::exists(info() / "Old.txt"));
  // ShowSaved() leaves the old entry in place when old_file_kept gives a reason, so the list names
  // both things that are now in the folder.
  EXPECT_EQ(Entries(*dialog), (std::vector<std::string>{"Old", "New"}));
  EXPECT_EQ(dialog->ListIndex(), 1);
}

TEST_F(ItemsDialogXvfbTest, ValuesTheBoxesCannotShowWholeAreSavedUnchanged) {
  InfoItem item = NewItem();
  item[Field::kTitle] = "Shop";
  item[Field::kUrl] = "http://" + std::string(100000, 'u');
  // The explicit length keeps what follows the NUL; built from the bare literal the string would
  // end after "before".
  item[Field::kDescription] = std::string("before\0after\r\nline", 19);
  // The literal is split because "\05" would be read as one octal escape. Joined, the parts give
  // three characters: 5, NUL, 5.
  item[Field::kPhone] = std::string(
      "5\0"
      "5",
      3);
  WriteItem("Shop", item);
  auto dialog = Open();
  std::string told;
  DialogDriver driver;
  // The message is opened along with the editor and lies over it, so it is answered before the
  // editor's own step.
  driver.Then<Gtk::MessageDialog>(Press("_OK", &told)).Then<ItemEditor>([](ItemEditor& editor) {
    EXPECT_FALSE(editor.box(Field::kUrl).get_tooltip_text().empty());
    EXPECT_TRUE(editor.box(Field::kTitle).get_tooltip_text().empty());
    editor.ok_button().clicked();
  });
  dialog->edit_button().clicked();
  FinishEditing(driver, *dialog);

  EXPECT_NE(told.find("cannot be shown whole: URL, Description, Phone"), std::string::npos) << told;
  const auto read = ReadItemNow(info(), "Shop", store_, ProcessPendingEvents);
  ASSERT_TRUE(read);
  for (Field field : kFields) EXPECT_EQ(read->fields[field], item[field]) << FieldCaption(field);
}

TEST_F(ItemsDialogXvfbTest, AValueNotShownWholeTakesWhatTheUserTypesInItsBox) {
  InfoItem item = NewItem();
  item[Field::kTitle] = "Shop";
  item[Field::kPhone] = std::string(
      "5\0"
      "5",
      3);
  WriteItem("Shop", item);
  auto dialog = Open();
  DialogDriver driver;
  driver.Then<Gtk::MessageDialog>(Press("_OK")).Then<ItemEditor>([](ItemEditor& editor) {
    // Typing makes the box count again: the stored value is kept only as long as the box is
    // untouched.
    editor.entry(Field::kPhone).set_text("555");
    editor.ok_button().clicked();
  });
  dialog->edit_button().clicked();
  FinishEditing(driver, *dialog);
  EXPECT_EQ(ReadItemNow(info(), "Shop", store_, ProcessPendingEvents)->fields[Field::kPhone], "555");
}

TEST_F(ItemsDialogXvfbTest, ActivationFillsAllNineteenSlots) {
  InfoItem item;
  // Gives "value 1" to "value 19", each different, so that a value landing in the wrong slot is
  // noticed.
  for (Field field : kFields) item[field] = "value " + std::to_string(static_cast<int>(field) + 1);
  item[Field::kDescription] = "two\r\nlines";
  // An empty value that is present in the file must still replace "before"; only an absent field
  // leaves its slot alone.
  item[Field::kPhone] = "";
  WriteItem("Shop", item);
  for (Field field : kFields) active_[field] = "before";
  auto dialog = Open();
  dialog->ok_button().clicked();  // the keyring opens the password, then the dialog closes
  // The password is opened asynchronously, so the answer is awaited before the slots are compared.
  ASSERT_TRUE(test_support::RunUntil([&] { return response_.has_value(); }));
  EXPECT_EQ(active_, item);
  EXPECT_EQ(response_, Gtk::RESPONSE_OK);
}

TEST_F(ItemsDialogXvfbTest, ShortFileLeavesTheMissingSlotsAsTheyWereAndSaysWhich) {
  std::string file;
  // Writes the first six fields by hand, each as three quoted lines: an opening brace, the value
  // B1 to B6, a closing brace. The file ends there, so the other 13 fields are absent.
  for (int k = 1; k <= 6; ++k) file += "\"{\"\r\n\"B" + std::to_string(k) + "\"\r\n\"}\"\r\n";
  program_.Write("Info/B.txt", file);
  for (Field field : kFields) active_[field] = "A" + std::to_string(static_cast<int>(field) + 1);
  auto dialog = Open();
  std::string told;
  DialogDriver driver;
  driver.Then<Gtk::MessageDialog>(Press("_OK", &told));
  dialog->ok_button().clicked();
  driver.Finish();

  for (Field field : kFields) {
    const int i = static_cast<int>(field);
    // Index 5 is the last one from the file and expects "B6"; index 6 is the first one kept and
    // expects "A7".
    EXPECT_EQ(active_[field], (i < 6 ? "B" : "A") + std::to_string(i + 1));
  }
  EXPECT_EQ(response_, Gtk::RESPONSE_OK);
  EXPECT_NE(told.find("\"B\""), std::string::npos) << told;
  // The 13 missing fields, in slot order and ended by the sentence's full stop, so an extra name
  // at the end would not pass.
  EXPECT_NE(told.find("Company URL, Phone, Fax, Address Line 1, Address Line 2, City, State, "
                      "Province, Country, Zip Code, Details Of Program, Password, Keywords."),
            std::string::npos)
      << told;
  EXPECT_NE(told.find("keep the values of the item chosen before"), std::string::npos) << told;
}

TEST_F(ItemsDialogXvfbTest, OkOnAnEmptyListChangesNoSlotAndSaysNothing) {
  for (std::string& slot : active_.fields) slot = "kept";
  const InfoItem before = active_;
  auto empty = Open();
  // No driver and no waiting here: with an empty list OnOkClicked() responds within the click.
  empty->ok_button().clicked();
  EXPECT_EQ(active_, before);
  EXPECT_EQ(response_, Gtk::RESPONSE_OK);

  fs::remove(info());
  response_.reset();
  auto no_folder = Open();
  EXPECT_EQ(no_folder->ListCount(), 0);
  no_folder->ok_button().clicked();
  EXPECT_EQ(active_, before);
  EXPECT_EQ(response_, Gtk::RESPONSE_OK);
}

TEST_F(ItemsDialogXvfbTest, OkOnAGoneOrEmptyFileChangesNoSlotAndSaysSo) {
  struct Case {
    std::function<void()> spoil;  // what happens to Shop.txt after the list was read
    std::string said;
  };
  // A removed file fails to be read, which takes the error branch; an empty one can be read but
  // lacks all 19 fields, which takes the branch for a damaged file.
  const std::vector<Case> cases = {
      {[this] { fs::remove(info() / "Shop.txt"); }, "could not be read"},
      {[this] { program_.Write("Info/Shop.txt", ""); }, "holds none of its fields"},
  };
  for (const Case& c : cases) {
    for (std::string& slot : active_.fields) slot = "kept";
    const InfoItem before = active_;
    WriteItem("Shop");
    response_.reset();
    auto dialog = Open();
    // Runs after Open(), so that the list still has the entry while its file is already gone or
    // empty.
    c.spoil();
    std::string told;
    DialogDriver driver;
    driver.Then<Gtk::MessageDialog>(Press("_OK", &told));
    dialog->ok_button().clicked();
    driver.Finish();
    EXPECT_EQ(active_, before) << c.said;
    EXPECT_EQ(response_, Gtk::RESPONSE_OK) << c.said;
    EXPECT_NE(told.find("\"Shop\""), std::string::npos) << told;
    EXPECT_NE(told.find(c.said), std::string::npos) << told;
    EXPECT_NE(told.find("item chosen before"), std::string::npos) << told;
  }
}

TEST_F(ItemsDialogXvfbTest, EscapeClosesNeitherDialogAndCancelClosesAndChangesNothing) {
  WriteItem("Shop");
  auto dialog = Open();
  DialogDriver driver;
  driver.Then<ItemEditor>([](ItemEditor& editor) {
    editor.entry(Field::kContactName).set_text("typed");
    bool closed = false;
    // Watches this editor only for the key press. It is disconnected before the Cancel click
    // below, which would otherwise set closed, a variable this step owns.
    auto watch = editor.signal_response().connect([&closed](int) { closed = true; });
    SendKeyPress(editor, GDK_KEY_Escape);
    ProcessPendingEvents();
    watch.disconnect();
    EXPECT_FALSE(closed);
    EXPECT_EQ(editor.BoxText(Field::kContactName), "typed");
    editor.cancel_button().clicked();
  });
  dialog->add_button().clicked();
  FinishEditing(driver, *dialog);
  SendKeyPress(*dialog, GDK_KEY_Escape);
  ProcessPendingEvents();
  EXPECT_FALSE(response_.has_value());
  EXPECT_EQ(Files(), std::vector<std::string>{"Shop.txt"});

  dialog->cancel_button().clicked();
  driver.Finish();
  EXPECT_EQ(response_, Gtk::RESPONSE_CANCEL);
  EXPECT_EQ(active_, InfoItem{});
}

TEST_F(ItemsDialogXvfbTest, WithoutSecretStoreThePasswordIsNeverWrittenAndNothingTypedIsLost) {
  test_support::MemorySecretStore store;
  store.reachable = false;
  auto dialog = Open(&store);
  std::string told;
  DialogDriver driver;
  driver
      .Then<ItemEditor>([](ItemEditor& editor) {
        editor.entry(Field::kTitle).set_text("Shop");
        editor.entry(Field::kPhone).set_text("555");
        editor.entry(Field::kPassword).set_text("hunter2");
        editor.ok_button().clicked();
      })
      .Then<Gtk::MessageDialog>(Press("Keep Editing", &told))
      .Then<ItemEditor>([&store](ItemEditor& editor) {
        EXPECT_EQ(editor.BoxText(Field::kTitle), "Shop");
        EXPECT_EQ(editor.BoxText(Field::kPhone), "555");
        EXPECT_EQ(editor.BoxText(Field::kPassword), "hunter2");
        store.reachable = true;  // the keyring has started meanwhile
        editor.ok_button().clicked();
      });
  // The first Then<ItemEditor> and the last one act on the same editor: the driver finds it again
  // once the message has closed.
  dialog->add_button().clicked();
  FinishEditing(driver, *dialog);

  EXPECT_NE(told.find("no secret store"), std::string::npos) << told;
  const std::string file = program_.Read("Info/Shop.txt");
  // The password typed must not stand in the file as plain text, yet the same store must be able
  // to open it again.
  EXPECT_EQ(file.find("hunter2"), std::string::npos);
  EXPECT_EQ(ReadItemNow(info(), "Shop", store, ProcessPendingEvents)->fields[Field::kPassword],
            "hunter2");
  EXPECT_EQ(Entries(*dialog), std::vector<std::string>{"Shop"});
}

TEST_F(ItemsDialogXvfbTest, WithoutSecretStoreTheItemCanBeSavedWithoutItsPassword) {
  test_support::MemorySecretStore store;
  store.reachable = false;
  auto dialog = Open(&store);
  DialogDriver driver;
  // Retry leads to the same failure, since the store stays unreachable, and so to the same
  // question a second time; only then is the password given up.
  driver
      .Then<ItemEditor>([](ItemEditor& editor) {
        editor.entry(Field::kTitle).set_text("Shop");
        editor.entry(Field::kPassword).set_text("hunter2");
        editor.ok_button().clicked();
      })
      .Then<Gtk::MessageDialog>(Press("Retry"))
      .Then<Gtk::MessageDialog>(Press("Save Without Password"));
  dialog->add_button().clicked();
  FinishEditing(driver, *dialog);
  const std::string file = program_.Read("Info/Shop.txt");
  // The title and the two default addresses, and no password.
  EXPECT_EQ(file.size(),
            kEmptyItemFileBytes + std::string("Shop").size() + 2 * std::string("http://").size());
  EXPECT_EQ(file.find("hunter2"), std::string::npos);
  EXPECT_EQ(Entries(*dialog), std::vector<std::string>{"Shop"});
}

TEST_F(ItemsDialogXvfbTest, TitleThatCannotNameAFileIsRefusedAndTheEditorStaysOpen) {
  auto dialog = Open();
  std::string told;
  DialogDriver driver;
  driver
      .Then<ItemEditor>([](ItemEditor& editor) {
        // The slash would make "a" a folder in the path, so the name check refuses it. The
        // replacement "a-b" differs only in that character.
        editor.entry(Field::kTitle).set_text("a/b");
        editor.entry(Field::kContactName).set_text("typed");
        editor.ok_button().clicked();
      })
      .Then<Gtk::MessageDialog>(Press("_OK", &told))
      .Then<ItemEditor>([](ItemEditor& editor) {
        EXPECT_EQ(editor.BoxText(Field::kContactName), "typed");
        editor.entry(Field::kTitle).set_text("a-b");
        editor.ok_button().clicked();
      });
  dialog->add_button().clicked();
  FinishEditing(driver, *dialog);
  EXPECT_NE(told.find("cannot be used"), std::string::npos) << told;
  EXPECT_EQ(Files(), std::vector<std::string>{"a-b.txt"});
  EXPECT_EQ(Entries(*dialog), std::vector<std::string>{"a-b"});
}

TEST_F(ItemsDialogXvfbTest, FailedWriteKeepsTheEditorOpenAndAddsNoEntry) {
  InfoItem item = NewItem();
  item[Field::kTitle] = "Shop";
  WriteItem("Shop", item);
  auto dialog = Open();
  fs::remove_all(info());  // a file took the folder's place while the dialog was open
  // The item can now be neither read nor written: the editor opens without the item's values, and
  // saving fails whatever the title.
  std::ofstream(info()) << "not a folder";
  std::string told;
  DialogDriver driver;
  driver
      .Then<ItemEditor>([](ItemEditor& editor) {
        editor.entry(Field::kTitle).set_text("Renamed");
        editor.ok_button().clicked();
      })
      .Then<Gtk::MessageDialog>(Press("_OK", &told))
      .Then<ItemEditor>([](ItemEditor& editor) {
        EXPECT_EQ(editor.BoxText(Field::kTitle), "Renamed");
        editor.cancel_button().clicked();
      });
  dialog->edit_button().clicked();
  FinishEditing(driver, *dialog);
  EXPECT_NE(told.find("could not be saved"), std::string::npos) << told;
  EXPECT_EQ(Entries(*dialog), std::vector<std::string>{"Shop"});
}

TEST_F(ItemsDialogXvfbTest, SavingUnderAnotherItemsTitleAsksFirst) {
  WriteItem("A");
  InfoItem b = NewItem();
  b[Field::kPhone] = "old B";
  WriteItem("B", b);
  auto dialog = Open();
  DialogDriver driver;
  driver
      .Then<ItemEditor>([](ItemEditor& editor) {
        editor.entry(Field::kTitle).set_text("B");
        editor.entry(Field::kPhone).set_text("new B");
        editor.ok_button().clicked();
      })
      .Then<Gtk::MessageDialog>(Press("Keep Editing"))
      .Then<ItemEditor>([](ItemEditor& editor) {
        // Declining to replace brings the user back to the same editor with the typed values still
        // there; the second OK asks again.
        EXPECT_EQ(editor.BoxText(Field::kPhone), "new B");
        editor.ok_button().clicked();
      })
      .Then<Gtk::MessageDialog>(Press("Replace"));
  dialog->add_button().clicked();
  FinishEditing(driver, *dialog);
  EXPECT_EQ(ReadItemNow(info(), "B", store_, ProcessPendingEvents)->fields[Field::kPhone], "new B");
  // ShowSaved() takes out the old "B" before appending the new one, so the title is listed once,
  // at row 1.
  EXPECT_EQ(Entries(*dialog), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(dialog->ListIndex(), 1);
}

TEST_F(ItemsDialogXvfbTest, UnreadablePasswordIsToldOnceAndKeptUnlessRetyped) {
  // Another store holds the key of this password, so the session's store_ cannot open it.
  test_support::MemorySecretStore other_user;
  InfoItem item = NewItem();
  item[Field::kTitle] = "Shop";
  item[Field::kPassword] = "theirs";
  ASSERT_TRUE(WriteItemNow(info(), "Shop", item, other_user, {}, ProcessPendingEvents).ok());
  const std::string stored_password =
      *ParseItemText(program_.Read("Info/Shop.txt"))[Field::kPassword];
  active_[Field::kPassword] = "in use";

  auto dialog = Open();
  std::string told;
  DialogDriver driver;
  driver.Then<Gtk::MessageDialog>(Press("_OK", &told)).Then<ItemEditor>([](ItemEditor& editor) {
    EXPECT_EQ(editor.BoxText(Field::kPassword), "");
    editor.entry(Field::kPhone).set_text("555");
    editor.ok_button().clicked();
  });
  dialog->edit_button().clicked();
  FinishEditing(driver, *dialog);
  EXPECT_NE(told.find("cannot be decrypted"), std::string::npos) << told;
  // The stored text must come through the save unchanged; the other store can then still open it,
  // which the next check proves.
  EXPECT_EQ(ParseItemText(program_.Read("Info/Shop.txt"))[Field::kPassword], stored_password);
  EXPECT_EQ(ReadItemNow(info(), "Shop", other_user, ProcessPendingEvents)->fields[Field::kPassword],
            "theirs");

  told.clear();
  DialogDriver activation;
  activation.Then<Gtk::MessageDialog>(Press("_OK", &told));
  dialog->ok_button().clicked();
  driver.Finish();
  ASSERT_TRUE(test_support::RunUntil([&] { return response_.has_value(); }));
  EXPECT_NE(told.find("stays as it was"), std::string::npos) << told;
  // Only the password slot keeps its old value. The phone saved a moment ago is taken over, so a
  // password that cannot be opened does not stop the activation.
  EXPECT_EQ(active_[Field::kPassword], "in use");
  EXPECT_EQ(active_[Field::kPhone], "555");
}

TEST_F(ItemsDialogXvfbTest, ControlsCarryTheirCaptionsAndAccessibleNames) {
  auto dialog = Open();
  EXPECT_EQ(dialog->get_title(), "Items");
  EXPECT_EQ(dialog->item_list().get_accessible()->get_name(), "Select An Item");
  std::vector<Glib::ustring> captions;
  for (Gtk::Button* button :
       {&dialog->add_button(), &dialog->edit_button(), &dialog->delete_button(),
        &dialog->ok_button(), &dialog->cancel_button()}) {
    EXPECT_EQ(button->get_accessible()->get_name(), button->get_label());
    captions.push_back(button->get_label());
  }
  EXPECT_EQ(captions, (std::vector<Glib::ustring>{"Add...", "Edit...", "Delete", "OK", "Cancel"}));
  EXPECT_TRUE(dialog->item_list().is_focus());

  DialogDriver driver;
  driver.Then<ItemEditor>([](ItemEditor& editor) {
    EXPECT_EQ(editor.get_title(), "Information");
    // Indexed by the number of the field, so the order here must follow the Field enumeration.
    const char* box_captions[] = {"Title",
                              "URL",
                              "Description",
                              "Contact Name",
                              "Contact E-mail",
                              "Company Name",
                              "Company URL",
                              "Phone",
                              "Fax",
                              "Address Line 1",
                              "Address Line 2",
                              "City",
                              "State",
                              "Province",
                              "Country",
                              "Zip Code",
                              "Details Of Program",
                              "Password",
                              "Keywords"};
    for (Field field : kFields) {
      const char* caption = box_captions[static_cast<int>(field)];
      EXPECT_EQ(editor.label(field).get_text(), caption);
      EXPECT_EQ(editor.box(field).get_accessible()->get_name(), caption);
      EXPECT_EQ(editor.label(field).get_mnemonic_widget(), &editor.box(field));
    }
    // These two fields take several lines, so their boxes must be text views and not single-line
    // entries.
    EXPECT_NE(dynamic_cast<Gtk::TextView*>(&editor.box(Field::kDescription)), nullptr);
    EXPECT_NE(dynamic_cast<Gtk::TextView*>(&editor.box(Field::kProgramDetails)), nullptr);
    EXPECT_FALSE(editor.entry(Field::kPassword).get_visibility());
    EXPECT_TRUE(editor.ok_button().is_focus()) << "the editor opens with the focus on OK";
    EXPECT_EQ(editor.ok_button().get_accessible()->get_name(), "OK");
    EXPECT_EQ(editor.cancel_button().get_accessible()->get_name(), "Cancel");
    editor.cancel_button().clicked();
  });
  dialog->add_button().clicked();
  FinishEditing(driver, *dialog);
}

TEST_F(ItemsDialogXvfbTest, EditorControlsSitAtTheirDesignPositions) {
  auto dialog = Open();
  DialogDriver driver;
  driver.Then<ItemEditor>([](ItemEditor& editor) {
    // Positions exist only once GTK has laid out the editor, so pending events run first.
    ProcessPendingEvents();
    // Relative to "Title" at (180, 240) twips.
    const auto at = [&](Gtk::Widget& widget, int left, int top) {
      int x = 0, y = 0;
      widget.translate_coordinates(editor.label(Field::kTitle), 0, 0, x, y);
      // At 15 twips to a pixel the title label stands at (12, 16), which is subtracted from the
      // design position. The title entry at (1140, 180) is thus expected at (64, -4), slightly
      // higher than its label.
      EXPECT_EQ(x, left / 15 - 12) << widget.get_name();
      EXPECT_EQ(y, top / 15 - 16) << widget.get_name();
    };
    at(editor.entry(Field::kTitle), 1140, 180);
    at(editor.label(Field::kState), 3300, 4800);
    at(editor.entry(Field::kCountry), 3960, 5100);
    at(editor.entry(Field::kKeywords), 1200, 6960);
    at(editor.ok_button(), 1800, 7680);
    at(editor.cancel_button(), 3660, 7680);
    // Sizes follow the same scale: 1935 / 15 = 129 pixels wide, 315 / 15 = 21 pixels high.
    EXPECT_EQ(editor.entry(Field::kCity).get_allocated_width(), 1935 / 15);
    EXPECT_EQ(editor.ok_button().get_allocated_height(), 315 / 15);
    editor.cancel_button().clicked();
  });
  dialog->add_button().clicked();
  FinishEditing(driver, *dialog);
}

}  // namespace
}  // namespace pelterra::items
