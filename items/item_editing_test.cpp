// The editing of an item without a display: a view that records what the editor would show and
// answers its questions when the test says, a secret store in memory, a real item folder.
#include "items/item_editing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "items/edit_mode.h"
#include "items/item_folder.h"
#include "items/password_vault.h"
#include "tests/support/items_now.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/temp_folder.h"

namespace pelterra::items {
namespace {

// Stands in for the window. Calls from the editing overwrite the state or add to a log, and a
// question keeps its callback instead of answering it, so a test picks the moment and the content
// of the answer.
class RecordingView : public ItemEditorView {
 public:
  std::string BoxText(Field field) const override { return boxes[field]; }
  // Writes into the same boxes that BoxText reads, so a password shown by the editing is also what
  // it reads back. Unlike the real window, this does not call Loaded.
  void ShowPassword(const std::string& text) override { boxes[Field::kPassword] = text; }
  void EnablePassword(bool enabled) override { password_enabled = enabled; }
  void ShowWaiting(const std::string& what, bool blocks_ok) override {
    waiting = what;
    ok_blocked = blocks_ok;
  }
  void HideWaiting() override {
    waiting.reset();
    ok_blocked = false;
  }
  void Tell(const std::string& text, bool is_error) override {
    // The prefix puts the severity and the text into one string, so a test can check both with one
    // comparison.
    told.push_back((is_error ? "error: " : "") + text);
  }
  void AskReplace(const std::string& title, std::function<void(bool)> answer) override {
    asked.push_back("replace " + title);
    // A second question would overwrite the stored callback, while `asked` would still count both;
    // the tests use that count to see whether a question was repeated.
    replace_answer = std::move(answer);
  }
  void AskWithoutStore(const StoreQuestion& question,
                       std::function<void(StoreAnswer)> answer) override {
    asked.push_back(question.text);
    store_answer = std::move(answer);
  }
  void Close(bool saved) override { closed = saved; }

  ByField<std::string> boxes;
  bool password_enabled = true;
  std::optional<std::string> waiting;
  bool ok_blocked = false;
  std::vector<std::string> told;
  std::vector<std::string> asked;
  std::function<void(bool)> replace_answer;
  std::function<void(StoreAnswer)> store_answer;
  std::optional<bool> closed;  // nothing while the editor is open
};

class ItemEditingTest : public ::testing::Test {
 protected:
  // Gives the fixture's view the least that a save here needs: a title, which becomes the file
  // name "Shop.txt", and a URL by which a test can recognise the written item.
  ItemEditingTest() {
    view_.boxes[Field::kTitle] = "Shop";
    view_.boxes[Field::kUrl] = "http://shop.example/";
  }

  std::filesystem::path Folder() const { return ItemFolder(folder_.path()); }
  // Reads the file without the secret store, so the password comes in its stored form. An
  // unreadable file and an absent field both give nothing; a field that is present but empty gives
  // an empty string.
  std::optional<std::string> Stored(const std::string& name, Field field) {
    const auto read = ReadItemValues(Folder(), name);
    if (!read) return std::nullopt;
    return (*read)[field];
  }
  // Reads through the secret store, so this is the plain password. The two bracketed texts keep a
  // failed read apart from a missing password when an expectation fails.
  std::string PasswordOf(const std::string& name) {
    const auto read = test_support::ReadItemNow(Folder(), name, store_);
    return read ? read->fields[Field::kPassword].value_or("(absent)") : "(unreadable)";
  }

  // Order matters: members are constructed as declared, and the initializer of `context_` uses the
  // folder, the item, the mode and the store above it.
  test_support::TempFolder folder_;
  test_support::MemorySecretStore store_;
  InfoItem active_item_;
  std::int32_t edit_mode_ = kEditModeCreate;
  ItemsContext context_{folder_.path(), active_item_, edit_mode_, store_};
  RecordingView view_;
};

TEST_F(ItemEditingTest, OkWritesTheItemAndClosesAndAnOkThatSavesNothingJustCloses) {
  ItemEditing editing(view_, context_, std::nullopt);
  editing.Ok();
  EXPECT_EQ(view_.closed, true);
  EXPECT_EQ(editing.saved(), (SavedItem{std::nullopt, "Shop", ""}));
  EXPECT_EQ(Stored("Shop", Field::kUrl), "http://shop.example/");

  // The mode changes after `context_` was built, and the test expects the next editing to follow
  // it, so the context has to refer to `edit_mode_` rather than hold a copy. The second view has
  // an empty title box and must close all the same.
  edit_mode_ = kEditModeNone;
  RecordingView other;
  ItemEditing nothing(other, context_, std::nullopt);
  nothing.Ok();
  EXPECT_EQ(other.closed, true);
  EXPECT_EQ(nothing.saved(), std::nullopt);
}

TEST_F(ItemEditingTest, ATitleThatCannotNameAFileIsToldAndTheEditorStaysOpen) {
  view_.boxes[Field::kTitle] = "a/b";
  ItemEditing editing(view_, context_, std::nullopt);
  editing.Ok();
  EXPECT_EQ(view_.closed, std::nullopt);
  ASSERT_EQ(view_.told.size(), 1u);
  EXPECT_TRUE(view_.told[0].starts_with("error: The title \"a/b\" cannot be used"))
      << view_.told[0];
  // The refused save must not remain pending, or the user could not correct the title and press
  // "OK" again.
  EXPECT_FALSE(editing.SavePending());
}

// Replacing another item is asked first; the answer comes later, and meanwhile no second save
// can start.
TEST_F(ItemEditingTest, ReplacingAnotherItemWaitsForTheAnswer) {
  // The item on disk starts with an empty URL while the box holds one, so the stored URL tells
  // which of the two versions the file holds.
  ASSERT_TRUE(test_support::WriteItemNow(Folder(), "Shop", InfoItem{}, store_).ok());
  ItemEditing editing(view_, context_, std::nullopt);

  editing.Ok();
  editing.Ok();
  EXPECT_EQ(view_.asked, std::vector<std::string>{"replace Shop"});
  EXPECT_TRUE(editing.SavePending());
  view_.replace_answer(false);
  EXPECT_FALSE(editing.SavePending());
  EXPECT_EQ(view_.closed, std::nullopt);
  EXPECT_EQ(Stored("Shop", Field::kUrl), "");

  // A refusal must not be remembered: the same title asks again, which makes the second entry in
  // `asked`.
  editing.Ok();
  ASSERT_EQ(view_.asked.size(), 2u);
  view_.replace_answer(true);
  EXPECT_EQ(view_.closed, true);
  EXPECT_EQ(Stored("Shop", Field::kUrl), "http://shop.example/");
}

TEST_F(ItemEditingTest, APasswordIsProtectedByTheStoreBeforeAnythingIsWritten) {
  // Holds back the store's answers until AnswerWaiting, so that the test can look at the state
  // between "OK" and the write.
  store_.answer_later = true;
  view_.boxes[Field::kPassword] = "s3cret";
  ItemEditing editing(view_, context_, std::nullopt);
  // Filling a recorded box emits no signal, so the test reports the typing itself, as the window
  // does from its "changed" handler.
  editing.PasswordTyped();

  editing.Ok();
  EXPECT_TRUE(view_.ok_blocked);
  EXPECT_FALSE(std::filesystem::exists(Folder() / "Shop.txt"));
  editing.Ok();  // no second save while the first waits
  // The rest of the save runs inside this call: when it returns, the item is written and the view
  // is closed.
  store_.AnswerWaiting();

  EXPECT_EQ(view_.closed, true);
  EXPECT_FALSE(view_.waiting.has_value());
  store_.answer_later = false;
  EXPECT_EQ(PasswordOf("Shop"), "s3cret");
  // The line before shows that the password can be opened again; this one shows that the file does
  // not hold it in plain form.
  EXPECT_TRUE(IsProtected(*Stored("Shop", Field::kPassword)));
}

TEST_F(ItemEditingTest, WithoutAStoreTheUserChoosesToKeepEditingRetryOrSaveWithoutPassword) {
  store_.reachable = false;
  view_.boxes[Field::kPassword] = "s3cret";
  ItemEditing editing(view_, context_, std::nullopt);
  editing.PasswordTyped();

  editing.Ok();
  ASSERT_EQ(view_.asked.size(), 1u);
  view_.store_answer(StoreAnswer::kKeepEditing);
  EXPECT_EQ(view_.closed, std::nullopt);
  EXPECT_FALSE(editing.SavePending());

  // The second question comes from this "OK" and the third from the retry, which goes back to the
  // store without another "OK".
  editing.Ok();
  view_.store_answer(StoreAnswer::kRetry);
  EXPECT_EQ(view_.asked.size(), 3u) << "the retry asked the store, which failed again";
  view_.store_answer(StoreAnswer::kSaveWithoutPassword);
  EXPECT_EQ(view_.closed, true);
  // Present but empty, not absent: the file still has the field with nothing between its two
  // quotes.
  EXPECT_EQ(Stored("Shop", Field::kPassword), "");
}

TEST_F(ItemEditingTest, CancelWhileTheStoreWorksWritesNothingLater) {
  store_.answer_later = true;
  view_.boxes[Field::kPassword] = "s3cret";
  // Held by pointer so that the test can destroy the editing before the store answers. A callback
  // that still used the object at that point would touch freed memory.
  auto editing = std::make_unique<ItemEditing>(view_, context_, std::nullopt);
  editing->PasswordTyped();
  editing->Ok();
  editing->Cancel();
  EXPECT_EQ(view_.closed, false);
  editing.reset();
  store_.AnswerWaiting();
  EXPECT_FALSE(std::filesystem::exists(Folder() / "Shop.txt"));
}

TEST_F(ItemEditingTest, ARenamedItemLosesItsOldFileOrSaysWhyItCouldNot) {
  ASSERT_TRUE(test_support::WriteItemNow(Folder(), "Old", InfoItem{}, store_).ok());
  // With this mode and "Old" as the rewritten title, the title "Shop" in the box makes the save a
  // rename: a new file is written and the old one goes.
  edit_mode_ = kEditModeRewrite;
  std::vector<std::pair<std::string, std::string>> renamed_items;
  context_.item_renamed = [&](const std::string& from, const std::string& to) {
    renamed_items.emplace_back(from, to);
  };
  ItemEditing editing(view_, context_, "Old");
  editing.Ok();
  EXPECT_EQ(editing.saved(), (SavedItem{"Old", "Shop", ""}));
  EXPECT_FALSE(std::filesystem::exists(Folder() / "Old.txt"));
  // Whatever goes with the item (its campaign) is told of the new title.
  EXPECT_EQ(renamed_items, (std::vector<std::pair<std::string, std::string>>{{"Old", "Shop"}}));

  // An old "file" that is a folder cannot be removed: the save stands, and says so.
  std::filesystem::create_directories(Folder() / "Older.txt" / "inside");
  RecordingView view;
  view.boxes[Field::kTitle] = "Newer";
  ItemEditing renamed(view, context_, "Older");
  // The subfolder matters, since std::filesystem::remove could delete an empty folder. "Newer.txt"
  // must exist although "Older.txt" could not be removed, so a failed removal does not undo the
  // save.
  renamed.Ok();
  ASSERT_TRUE(renamed.saved().has_value());
  EXPECT_FALSE(renamed.saved()->old_file_kept.empty());
  EXPECT_TRUE(std::filesystem::exists(Folder() / "Newer.txt"));
}

// A loaded value that the box cannot show whole is saved as it was loaded, unless the user
// changes the box; a stored password stays unless the user types a new one.
TEST_F(ItemEditingTest, WhatTheBoxesCannotShowAndTheStoredPasswordAreKept) {
  ItemEditing editing(view_, context_, std::nullopt);
  // The length is given because a string built from the bare literal would stop at the NUL and
  // hold just "a".
  const std::string with_nul("a\0b", 3);
  // Loaded receives the stored value and the text the box shows for it. Description's box still
  // equals the shown text, so the value with the NUL is saved; the Keywords box differs, so its
  // new text is saved.
  editing.Loaded(Field::kDescription, with_nul, "a\u2400b");
  view_.boxes[Field::kDescription] = "a\u2400b";
  editing.Loaded(Field::kKeywords, with_nul, "a\u2400b");
  view_.boxes[Field::kKeywords] = "changed";
  EXPECT_TRUE(editing.NotShownWhole(Field::kDescription));

  std::string stored;
  // The store answers at once here, so `stored` is filled before the next line uses it.
  ProtectPassword("kept", store_, {}, [&](Result<std::string> p) { stored = *p; });
  editing.OpenStoredPassword(stored, "Shop");
  EXPECT_EQ(view_.boxes[Field::kPassword], "kept");
  view_.boxes[Field::kPassword] = "kept";
  editing.Ok();

  EXPECT_EQ(Stored("Shop", Field::kDescription), with_nul);
  EXPECT_EQ(Stored("Shop", Field::kKeywords), "changed");
  // Compares the stored form itself, not the plain password: without PasswordTyped the protected
  // text has to reach the file unchanged.
  EXPECT_EQ(Stored("Shop", Field::kPassword), stored);
}

TEST_F(ItemEditingTest, APasswordTheStoreCannotOpenLeavesTheBoxEmptyAndSaysWhy) {
  std::string stored;
  ProtectPassword("lost", store_, {}, [&](Result<std::string> p) { stored = *p; });
  // The text was protected while the key existed, so it is well formed but can no longer be
  // opened. The store itself stays reachable, unlike in the test that sets `reachable` to false.
  store_.keys.clear();  // the key is gone
  ItemEditing editing(view_, context_, std::nullopt);
  editing.OpenStoredPassword(stored, "Shop");
  // The box has to be usable after the failure, so that the user can type a new password.
  EXPECT_TRUE(view_.password_enabled);
  EXPECT_EQ(view_.boxes[Field::kPassword], "");
  ASSERT_EQ(view_.told.size(), 1u);
  EXPECT_NE(view_.told[0].find("cannot be decrypted"), std::string::npos) << view_.told[0];
}

}  // namespace
}  // namespace pelterra::items
