/*
 * Checks how an item becomes file bytes and comes back, on text in memory and on real files.
 * Parsing cases hand raw text to ParseItemText, while the random round trip runs EncodeValue,
 * FormatItemText, ParseItemText and DecodeValue in that order. File tests work in a TempFolder
 * with a MemorySecretStore, whose flags decide whether the store can be reached and when it
 * answers. The helpers number the field values, so a field that slips to another position shows up
 * in a comparison.
 */
#include "items/item_file.h"
#include "items/store_errors.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>

#include "items/item_folder.h"
#include "items/password_vault.h"
#include "items/value_codec.h"
#include "tests/support/items_now.h"
#include "tests/support/memory_secret_store.h"
#include "tests/support/temp_folder.h"

namespace pelterra::items {
namespace {

using test_support::MemorySecretStore;
using test_support::ReadItemNow;
using test_support::WriteItemNow;
using Fields = StoredFields;

constexpr char kOpening[] = "\"{\"\r\n";
constexpr char kClosing[] = "\"}\"\r\n";

// One field as the writer lays it out, its value written as it is.
std::string FieldText(std::string_view value) {
  // Nothing is escaped here, so a brace or a lone CR in `value` would act as file structure.
  // FieldText("1") is 15 bytes: 5 for each brace line and 5 for the quoted value with its CR LF.
  return std::string(kOpening) + "\"" + std::string(value) + "\"\r\n" + kClosing;
}

// A file of `count` fields, field k holding the text "k".
std::string NumberedFile(int count) {
  std::string file;
  for (int k = 1; k <= count; ++k) file += FieldText(std::to_string(k));
  return file;
}

// What a reader must yield for NumberedFile(count). With 25 only the 19 slots are filled and
// nothing is written past them; with 16 the last three stay without a value, which differs from an
// empty string.
Fields NumberedFields(int count) {
  Fields fields;
  for (int k = 1; k <= count && k <= kFieldCount; ++k) fields.values[k - 1] = std::to_string(k);
  return fields;
}

// The 19 fields of NumberedFile(19) with field `k` (from 1) replaced.
Fields NumberedWith(int k, std::optional<std::string> value) {
  Fields fields = NumberedFields(kFieldCount);
  fields.values[k - 1] = std::move(value);
  return fields;
}

// The caller supplies the quotes of the first field or leaves them out; only the last CR LF is
// added here. Cutting the 15 bytes of FieldText("1") off the numbered file keeps fields 2 to 19
// intact, so damage that spreads past field 1 is caught.
std::string NumberedFileWithFirst(std::string_view first_field_lines) {
  return std::string(kOpening) + std::string(first_field_lines) + "\r\n" + kClosing +
         NumberedFile(kFieldCount).substr(FieldText("1").size());
}

// The password stays empty, so this item can be written without the secret store; tests that need
// the store set a password on top.
InfoItem NewItem() {
  InfoItem item;
  item[Field::kUrl] = "http://";
  item[Field::kCompanyUrl] = "http://";
  return item;
}

TEST(ItemFileTest, WritesTheExactBytes) {
  test_support::TempFolder folder;
  MemorySecretStore store;

  ASSERT_TRUE(WriteItemNow(folder.path(), "empty", InfoItem{}, store).ok());
  std::string empty_file;
  for (int k = 0; k < kFieldCount; ++k) empty_file += "\"{\"\r\n\"\"\r\n\"}\"\r\n";
  EXPECT_EQ(folder.Read("empty.txt"), empty_file);
  EXPECT_EQ(empty_file.size(), kEmptyItemFileBytes);

  // An empty title is allowed and gives the file name ".txt". An empty field takes 14 bytes, so 19
  // of them make 266, and the two 7-byte values bring this file to 280.
  ASSERT_TRUE(WriteItemNow(folder.path(), "", NewItem(), store).ok());
  std::string new_file;
  for (int k = 1; k <= kFieldCount; ++k) new_file += FieldText(k == 2 || k == 7 ? "http://" : "");
  EXPECT_EQ(folder.Read(".txt"), new_file);
  EXPECT_EQ(new_file.size(), kEmptyItemFileBytes + 2 * std::string("http://").size());

  InfoItem two_lines;
  two_lines[Field::kDescription] = "a\r\nb";
  ASSERT_TRUE(WriteItemNow(folder.path(), "two", two_lines, store).ok());
  const std::string description = "\"{\"\r\n\"a\r\nb\"\r\n\"}\"\r\n";
  // Two empty fields of 14 bytes come first, so the third starts at byte 28. Its line break is
  // stored as it is, and the value covers two lines.
  EXPECT_EQ(folder.Read("two.txt").substr(28, description.size()), description);
  EXPECT_EQ(store.load_calls, 0) << "an empty password needs no secret store";
}

struct ReadingCase {
  const char* name;
  std::string file;
  Fields expected;
};

void PrintTo(const ReadingCase& c, std::ostream* out) { *out << c.name; }

class ReadingRuleTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(ReadingRuleTest, YieldsTheFieldsThePartGives) {
  EXPECT_EQ(ParseItemText(GetParam().file), GetParam().expected);
}

// A value is the lines between the brace lines, joined with CR LF, less its first and last
// character, whatever they are: `abcd` gives `bc`. Fewer than two characters leave the field
// absent, while `""` gives an empty value; é counts as one character despite its two bytes. A
// closing line does not clear the buffer: after field 1 it still holds `"1"`, then `"more"` joins
// it, and the next closing line stores `1"`, CR LF, `"more` as field 2. An opening line does clear
// it, which drops stray lines.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingRuleTest,
    ::testing::Values(
        ReadingCase{"Complete", NumberedFile(19), NumberedFields(19)},
        ReadingCase{"QuotesInside", NumberedFileWithFirst("\"\"Best\" \"Shop\"\""),
                    NumberedWith(1, "\"Best\" \"Shop\"")},
        ReadingCase{"OneCharacterRawValueIsAbsent", NumberedFileWithFirst("\""),
                    NumberedWith(1, std::nullopt)},
        ReadingCase{"OneNonAsciiCharacterIsAbsent", NumberedFileWithFirst("\xC3\xA9"),
                    NumberedWith(1, std::nullopt)},
        ReadingCase{"TwoQuotesAreEmpty", NumberedFileWithFirst("\"\""), NumberedWith(1, "")},
        ReadingCase{"EmptyValueLineIsAbsent", NumberedFileWithFirst(""),
                    NumberedWith(1, std::nullopt)},
        ReadingCase{"NoValueLineIsAbsent", std::string(kOpening) + kClosing + FieldText("2"),
                    Fields{std::nullopt, "2"}},
        ReadingCase{"NoQuotesLoseFirstAndLastCharacter", NumberedFileWithFirst("abcd"),
                    NumberedWith(1, "bc")},
        ReadingCase{"TwentyFiveFields", NumberedFile(25), NumberedFields(19)},
        ReadingCase{"FewerFieldsLeaveTheRestAbsent", NumberedFile(16), NumberedFields(16)},
        ReadingCase{"EmptyFile", "", Fields{}},
        ReadingCase{"TextWithoutBraces", "\"just text\"\r\n", Fields{}},
        ReadingCase{"MultiLineJoinedWithCrLf", NumberedFileWithFirst("\"a\r\n\r\nb\""),
                    NumberedWith(1, "a\r\n\r\nb")},
        ReadingCase{"LoneCrEndsALine", NumberedFileWithFirst("\"a\rb\""),
                    NumberedWith(1, "a\r\nb")},
        ReadingCase{"LoneLfIsAnOrdinaryCharacter", NumberedFileWithFirst("\"a\nb\""),
                    NumberedWith(1, "a\nb")},
        ReadingCase{"TrailingLineBreakSurvives", NumberedFileWithFirst("\"a\r\n\""),
                    NumberedWith(1, "a\r\n")},
        ReadingCase{"BraceAnywhereOpensAField", "junk\r\nx{y\r\n\"1\"\r\nz}z", NumberedFields(1)},
        ReadingCase{"LastLineNeedsNoLineEnd",
                    NumberedFile(19).substr(0, NumberedFile(19).size() - 2), NumberedFields(19)},
        ReadingCase{"LinesBetweenFieldsAreThrownAwayByTheNextOpening",
                    "\"stray\"\r\n" + FieldText("1") + "between\r\n" + FieldText("2"),
                    NumberedFields(2)},
        ReadingCase{"ClosingLineWithoutOpeningKeepsTheBuffer",
                    FieldText("1") + "\"more\"\r\n" + kClosing,
                    Fields{"1",
                           "1\"\r\n\"more",
                           {},
                           {},
                           {},
                           {},
                           {},
                           {},
                           {},
                           {},
                           {},
                           {},
                           {},
                           {},
                           {},
                           {},
                           {},
                           {},
                           {}}},
        ReadingCase{"Windows1252File", NumberedFileWithFirst("\"caf\xE9 \x80\""),
                    NumberedWith(1, "caf\xC3\xA9 \xE2\x82\xAC")}),
    [](const ::testing::TestParamInfo<ReadingCase>& tested) {
      // GoogleTest accepts only ASCII letters, digits and underscores in these names and needs
      // each one to be unique, so new cases must follow that.
      return std::string(tested.param.name);
    });

TEST(ItemFileTest, ReadsThroughTheFileAndTakesAnUnmarkedPasswordAsPlain) {
  test_support::TempFolder folder;
  MemorySecretStore store;
  std::string file = NumberedFile(19);
  // The quotes are part of the search, so it hits the value line of field 18, the password, and 4
  // is the length of `"18"`. The new text carries no protection mark and must come back unchanged.
  file.replace(file.find("\"18\""), 4, "\"old secret\"");
  folder.Write("Shop.txt", file);

  const auto read = ReadItemNow(folder.path(), "Shop", store);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->fields, NumberedWith(18, "old secret"));
  EXPECT_FALSE(read->password_error);
}

TEST(ItemFileTest, MissingFileOrOutsideNameIsAnError) {
  test_support::TempFolder folder;
  MemorySecretStore store;
  std::filesystem::create_directory(folder.path() / "Info");
  // This file lies exactly where "../outside" leads from Info. A read that followed the name would
  // succeed, so kInvalidName shows that the name itself was refused.
  folder.Write("outside.txt", NumberedFile(19));
  const auto gone = ReadItemNow(folder.path() / "Info", "gone", store);
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().kind, ErrorKind::kIo);
  const auto outside = ReadItemNow(folder.path() / "Info", "../outside", store);
  ASSERT_FALSE(outside);
  EXPECT_EQ(outside.error().kind, ErrorKind::kInvalidName);
}

TEST(ItemFileTest, UpperCaseExtensionIsReadAndRewrittenUnderTheSameName) {
  test_support::TempFolder folder;
  MemorySecretStore store;
  // ItemFilePath falls back to this spelling when "Shop.txt" is missing. A rewrite must reach the
  // same file: a new "Shop.txt" beside it would win on the next read, and the listing would show
  // "Shop" twice.
  folder.Write("Shop.TXT", NumberedFile(19));
  EXPECT_EQ(ReadItemNow(folder.path(), "Shop", store)->fields, NumberedFields(19));

  ASSERT_TRUE(WriteItemNow(folder.path(), "Shop", NewItem(), store).ok());
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Shop.txt"));
  EXPECT_EQ(folder.Read("Shop.TXT").size(),
            kEmptyItemFileBytes + 2 * std::string("http://").size());
}

TEST(ItemFileTest, RefusesTitlesThatCannotNameAFileInTheFolder) {
  test_support::TempFolder folder;
  MemorySecretStore store;
  // The length 3 keeps the NUL inside the string; without it the title would end at "a". The names
  // "." and ".." pass StaysInFolder, so a write has to refuse them by a further rule, the one in
  // CheckItemName.
  for (const std::string& title : std::vector<std::string>{"a/b", "/", {"a\0b", 3}, ".", ".."}) {
    const Status written = WriteItemNow(folder.path(), title, NewItem(), store);
    ASSERT_FALSE(written) << title;
    EXPECT_EQ(written.error().kind, ErrorKind::kInvalidName) << title;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
  // These look special but are ordinary file name characters here: "*?" is no pattern, a backslash
  // separates no folders, and "..." becomes "....txt".
  for (const std::string& title : std::vector<std::string>{"", "...", " ", "a:b", "*?", "a\\b"}) {
    EXPECT_TRUE(WriteItemNow(folder.path(), title, NewItem(), store).ok()) << title;
    EXPECT_EQ(ReadItemNow(folder.path(), title, store)->fields[Field::kUrl], "http://") << title;
  }
}

// Values built from the characters that a file could mistake for its own structure.
std::string RandomValue(std::mt19937& random) {
  // Pieces are joined at random, so structure also forms across their borders, such as "\r" before
  // "\n" or the escape character before "L". The NUL piece needs its explicit length, as the bare
  // literal would give an empty string.
  static const std::vector<std::string> pieces = {"{",
                                                  "}",
                                                  "\r",
                                                  "\n",
                                                  "\r\n",
                                                  "\"",
                                                  "\"\"",
                                                  "",
                                                  "a",
                                                  " ",
                                                  "\xC3\xA9",
                                                  "\xE2\x82\xAC",
                                                  std::string(kEscapeCharacter),
                                                  "L",
                                                  "R",
                                                  "C",
                                                  "E",
                                                  std::string(kProtectedMark),
                                                  std::string("\0", 1),
                                                  "\t",
                                                  "\"{\"",
                                                  "\"}\""};
  std::uniform_int_distribution<int> length(0, 12);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::string value;
  for (int n = length(random); n > 0; --n) value += pieces[pick(random)];
  return value;
}

TEST(ItemFileTest, EveryValueReadsBackAsWritten) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 20000; ++round) {
    ByField<std::string> values;
    ByField<std::string> stored;
    for (Field field : kFields) {
      values[field] = RandomValue(random);
      // Encoding has to come before formatting: a raw `}` in a value would otherwise close the
      // field early, and a lone CR would come back as CR LF.
      stored[field] = EncodeValue(values[field]);
    }
    const Fields read = ParseItemText(FormatItemText(stored));
    for (Field field : kFields) {
      const int number = static_cast<int>(field) + 1;
      ASSERT_TRUE(read[field].has_value()) << "round " << round << " field " << number;
      ASSERT_EQ(DecodeValue(*read[field]), values[field])
          << "round " << round << " field " << number;
    }
  }
}

TEST(ItemFileTest, EveryItemReadsBackThroughItsFile) {
  test_support::TempFolder folder;
  MemorySecretStore store;
  std::mt19937 random(7);
  for (int round = 0; round < 150; ++round) {
    InfoItem item;
    for (std::string& value : item.fields) value = RandomValue(random);
    // Three names for 150 rounds mean that from the fourth round on each save replaces an earlier
    // file, so leftovers of old content would show.
    const std::string name = "item " + std::to_string(round % 3);
    ASSERT_TRUE(WriteItemNow(folder.path(), name, item, store).ok()) << round;
    const auto read = ReadItemNow(folder.path(), name, store);
    ASSERT_TRUE(read) << round;
    for (Field field : kFields) {
      ASSERT_EQ(read->fields[field], item[field])
          << "round " << round << " field " << static_cast<int>(field) + 1;
    }
  }
}

TEST(ItemFileTest, BracesAndLoneCrAreTheOnlyCharactersEscaped) {
  // A CR LF pair needs no escape because the reader joins lines with CR LF again, and a lone LF is
  // an ordinary character to it. A lone CR would end a line and read back as CR LF, so it is
  // escaped.
  EXPECT_EQ(EncodeValue("say \"hi\"\r\n\r\n\tC:\\path\nend\r\n"),
            "say \"hi\"\r\n\r\n\tC:\\path\nend\r\n");
  const std::string esc(kEscapeCharacter);
  // `{` becomes escape + L, `}` escape + R, a lone CR escape + C. The escape character itself
  // becomes escape + E; otherwise a value that already held it before an "L" would decode to a
  // brace.
  EXPECT_EQ(EncodeValue("{x}\ry\r" + esc),
            esc + "Lx" + esc + "R" + esc + "Cy" + esc + "C" + esc + "E");
  // An escape character that starts no known sequence is taken as it is.
  EXPECT_EQ(DecodeValue(esc + "Q" + esc), esc + "Q" + esc);
}

TEST(ItemFileTest, FailedWriteLeavesTheOldItemIntact) {
  test_support::TempFolder folder;
  MemorySecretStore store;
  ASSERT_TRUE(WriteItemNow(folder.path(), "Shop", NewItem(), store).ok());
  const std::string old_file = folder.Read("Shop.txt");

  InfoItem big = NewItem();
  big[Field::kDescription] = std::string(100000, 'x');
  // The file size limit makes the write fail part-way, as a full disk would.
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the write
  // fail with an error that can be reported.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // Only the soft limit is lowered, since an unprivileged process cannot raise its hard limit
  // again.
  limited.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &limited);
  const Status result = WriteItemNow(folder.path(), "Shop", big, store);
  // Restored before the assertions, because a failed ASSERT leaves the function at once and later
  // tests would run under the 4096-byte limit.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().kind, ErrorKind::kIo);
  EXPECT_FALSE(result.error().message.empty());
  EXPECT_EQ(folder.Read("Shop.txt"), old_file);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1)
      << "no temporary file is left behind";
}

// Only what an interrupted save left goes: never an item, however it is titled, nor a file that a
// save under way may still need.
TEST(ItemFileTest, SaveRemovesTheTemporaryFilesOfInterruptedSavesOnly) {
  test_support::TempFolder folder;
  MemorySecretStore store;
  for (const char* title : {".pelterra-write-notes", ".pelterra-write-", ".pelterra-write-Ab3xYz",
                            ".pelterra-write-ab"}) {
    ASSERT_TRUE(WriteItemNow(folder.path(), title, NewItem(), store).ok()) << title;
  }
  folder.Write(".pelterra-write-Ab3xYz", "an interrupted save");
  folder.Write(".pelterra-write-Cd4uVw", "a save under way in another program");
  folder.Write(".pelterra-write-Ab3xYz.bak", "the user's own file");
  const auto two_hours_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
  // With everything else two hours old, the items and the .bak file survive by their names and not
  // by being recent. The Cd4uVw file has the name of a temporary file and survives by its age
  // alone.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (entry.path().filename() != ".pelterra-write-Cd4uVw") {
      std::filesystem::last_write_time(entry.path(), two_hours_ago);
    }
  }

  ASSERT_TRUE(WriteItemNow(folder.path(), "Shop", NewItem(), store).ok());

  EXPECT_FALSE(std::filesystem::exists(folder.path() / ".pelterra-write-Ab3xYz"));
  for (const char* kept : {".pelterra-write-Cd4uVw", ".pelterra-write-Ab3xYz.bak",
                           ".pelterra-write-notes.txt", ".pelterra-write-.txt",
                           ".pelterra-write-Ab3xYz.txt", ".pelterra-write-ab.txt", "Shop.txt"}) {
    EXPECT_TRUE(std::filesystem::exists(folder.path() / kept)) << kept;
  }
}

// The first item of an installed program makes its data folder and item folder, private to
// the user.
TEST(ItemFileTest, MissingFoldersAreMadeForTheFirstItem) {
  test_support::TempFolder folder;
  MemorySecretStore store;
  const auto item_folder = folder.path() / "share" / "pelterra" / "Info";
  ASSERT_TRUE(WriteItemNow(item_folder, "Shop", NewItem(), store).ok());
  const auto read = ReadItemNow(item_folder, "Shop", store);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->fields[Field::kUrl], "http://");
  // The comparison is exact: owner_all is mode 0700, so access for group or others on one of these
  // three folders fails the test.
  for (const auto& made : {item_folder, item_folder.parent_path(), folder.path() / "share"}) {
    EXPECT_EQ(std::filesystem::status(made).permissions(), std::filesystem::perms::owner_all)
        << made;
  }
}

TEST(ItemFileTest, UnmakeableFolderOrUnreplaceableTargetIsReported) {
  test_support::TempFolder folder;
  MemorySecretStore store;
  folder.Write("data", "a file where the data folder belongs");
  const Status no_folder = WriteItemNow(folder.path() / "data" / "Info", "Shop", NewItem(), store);
  ASSERT_FALSE(no_folder);
  EXPECT_EQ(no_folder.error().kind, ErrorKind::kIo);
  EXPECT_FALSE(no_folder.error().message.empty());
  EXPECT_EQ(folder.Read("data"), "a file where the data folder belongs");

  // ItemFilePath accepts only regular files, so it passes over this folder, finds no variant and
  // still returns "Shop.txt". The write then has to fail at its target and leave the folder in
  // place.
  std::filesystem::create_directory(folder.path() / "Shop.txt");
  const Status folder_in_place = WriteItemNow(folder.path(), "Shop", NewItem(), store);
  ASSERT_FALSE(folder_in_place);
  EXPECT_EQ(folder_in_place.error().kind, ErrorKind::kIo);
  EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "Shop.txt"));
}

TEST(ItemFileTest, PasswordIsNeverWrittenInTheClear) {
  test_support::TempFolder folder;
  MemorySecretStore store;
  ASSERT_TRUE(WriteItemNow(folder.path(), "Shop", NewItem(), store).ok());
  const std::string old_file = folder.Read("Shop.txt");

  InfoItem item = NewItem();
  item[Field::kPassword] = "hunter2 {x}";
  store.reachable = false;
  const Status refused = WriteItemNow(folder.path(), "Shop", item, store);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, kNoSecretStore);
  EXPECT_EQ(folder.Read("Shop.txt"), old_file);

  store.reachable = true;
  ASSERT_TRUE(WriteItemNow(folder.path(), "Shop", item, store).ok());
  // Searching for the part before the brace matters: braces are escaped in a file, so a search for
  // the whole password could miss one stored readable.
  const std::string file = folder.Read("Shop.txt");
  EXPECT_EQ(file.find("hunter2"), std::string::npos);
  EXPECT_EQ(ReadItemNow(folder.path(), "Shop", store)->fields[Field::kPassword], "hunter2 {x}");
}

TEST(ItemFileTest, UnopenedPasswordIsReportedAndCanBeKeptOnRewrite) {
  test_support::TempFolder folder;
  MemorySecretStore store;
  InfoItem item = NewItem();
  item[Field::kPassword] = "secret";
  ASSERT_TRUE(WriteItemNow(folder.path(), "Shop", item, store).ok());

  store.reachable = false;
  // An unreachable store does not fail the read. The password is absent, password_error tells why,
  // and unopened_password carries the stored form for a later rewrite.
  ItemRead read = *ReadItemNow(folder.path(), "Shop", store);
  ASSERT_TRUE(read.password_error);
  EXPECT_EQ(read.password_error->kind, kNoSecretStore);
  EXPECT_FALSE(read.fields[Field::kPassword].has_value());
  ASSERT_TRUE(read.unopened_password.has_value());

  // A rewrite that leaves the password alone keeps it without the store.
  InfoItem edited = NewItem();
  edited[Field::kPhone] = "555";
  // The stored form is handed back while the item's own password is empty. Without this argument
  // the rewrite would save an empty password over the old one.
  ASSERT_TRUE(WriteItemNow(folder.path(), "Shop", edited, store, {read.unopened_password}).ok());
  store.reachable = true;
  read = *ReadItemNow(folder.path(), "Shop", store);
  EXPECT_EQ(read.fields[Field::kPassword], "secret");
  EXPECT_EQ(read.fields[Field::kPhone], "555");

  // A separate store answers but cannot open the value, so the kind differs from that of an
  // unreachable store.
  MemorySecretStore other_user;
  read = *ReadItemNow(folder.path(), "Shop", other_user);
  ASSERT_TRUE(read.password_error);
  EXPECT_EQ(read.password_error->kind, kUndecryptable);
  EXPECT_FALSE(read.fields[Field::kPassword].has_value());
  EXPECT_EQ(read.fields[Field::kPhone], "555");
}

// A save whose caller gave up before the store answered writes nothing, ever; one that waits
// writes when the store answers.
TEST(ItemFileTest, CancelledWriteWritesNothing) {
  test_support::TempFolder folder;
  MemorySecretStore store;
  // The store holds its answer back until AnswerWaiting, which opens a gap between starting and
  // finishing the write; the cancel falls into that gap.
  store.answer_later = true;
  InfoItem item = NewItem();
  item[Field::kPassword] = "secret";
  const Cancellation cancellation;
  bool completed = false;
  WriteItemFile(folder.path(), "Shop", item, store, {}, cancellation,
                [&](Status) { completed = true; });
  cancellation.Cancel();
  store.AnswerWaiting();
  EXPECT_FALSE(completed);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Shop.txt"));

  std::optional<Status> written;
  // `written` stays empty until the callback runs. The lambda captures it by reference, so it must
  // outlive the AnswerWaiting call that completes the write.
  WriteItemFile(folder.path(), "Shop", item, store, {}, {},
                [&](Status status) { written = status; });
  EXPECT_FALSE(written);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "Shop.txt"));
  store.AnswerWaiting();
  ASSERT_TRUE(written && written->ok());
  store.answer_later = false;
  EXPECT_EQ(ReadItemNow(folder.path(), "Shop", store)->fields[Field::kPassword], "secret");
}

}  // namespace
}  // namespace pelterra::items
