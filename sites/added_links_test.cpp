/*
 * Checks reading and appending of added links against real files in a temporary folder, comparing
 * raw bytes and permissions as well as the links read back. Encodings, line breaks and missing
 * folders are tried with small texts. Two tests lean on the operating system: one mounts a tiny
 * file system, so it needs root, and one forks two processes that append to the same file. The
 * last test follows one shared store of links through a growing, a replaced and a missing file.
 */
#include "sites/added_links.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>

#include "tests/support/temp_folder.h"

namespace pelterra::sites {
namespace {

namespace fs = std::filesystem;

// A file system of `bytes` mounted over `folder` for the rest of this test process, in a mount
// namespace of its own so that nothing outside the process sees it. Needs root.
::testing::AssertionResult MountSmallFileSystem(const fs::path& folder, std::size_t bytes) {
  // A new mount namespace can still pass mounts on to the one it was copied from, so everything
  // from "/" down is made private before the tmpfs is mounted.
  if (unshare(CLONE_NEWNS) != 0 ||
      mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    return ::testing::AssertionFailure() << "no mount namespace: " << std::strerror(errno);
  }
  const std::string options = "size=" + std::to_string(bytes);
  if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    return ::testing::AssertionFailure() << "cannot mount a tmpfs: " << std::strerror(errno);
  }
  return ::testing::AssertionSuccess();
}

TEST(AddedLinksTest, ReadsEveryLineUnchanged) {
  test_support::TempFolder folder;
  // Holds a trailing space, an empty line, a lone CR as a line break and a last line without one;
  // each must survive as its own entry.
  folder.Write("addedlinks.txt", "http://a.example/ \r\n\r\nb.example\rhttp://c.example");
  EXPECT_EQ(ReadAddedLinks(folder.path()),
            (std::vector<std::string>{"http://a.example/ ", "", "b.example", "http://c.example"}));
}

TEST(AddedLinksTest, EmptyFileHasNoLinksAndMissingFileIsReported) {
  test_support::TempFolder folder;
  EXPECT_FALSE(ReadAddedLinks(folder.path()).ok());
  folder.Write("addedlinks.txt", "");
  // An empty file gives no lines at all, not one empty line, and is no error.
  EXPECT_EQ(ReadAddedLinks(folder.path()), std::vector<std::string>{});
}

TEST(AddedLinksTest, Windows1252FileReadsAsText) {
  test_support::TempFolder folder;
  // The byte E9 followed by "." is not valid UTF-8, so the file is taken as Windows-1252, where E9
  // is é; the link comes back with é as C3 A9.
  folder.Write("addedlinks.txt", "http://caf\xE9.example/\r\n");
  EXPECT_EQ(ReadAddedLinks(folder.path()), std::vector<std::string>{"http://caf\xC3\xA9.example/"});
}

// What OK appends for the text typed into the Add Links box, and the links read back after.
TEST(AddedLinksTest, AppendWritesTheTypedLinesWithCrLf) {
  struct Case {
    const char* what;
    std::string before, typed, after;
    std::vector<std::string> links;
  };
  // One CR LF is added to whatever was typed, so text already ending in a break gains an empty
  // line. In a Windows-1252 file the encoding is chosen link by link: "naïve" stays a single-byte
  // ï beside links in ASCII form. Within one link it is all or nothing: the ü after "?q=" becomes
  // %C3%BC, though Windows-1252 has it, because the emoji before it does not fit.
  const Case cases[] = {
      {"k lines, the last unterminated",
       "",
       "http://a.example/\nhttp://b.example/",
       "http://a.example/\r\nhttp://b.example/\r\n",
       {"http://a.example/", "http://b.example/"}},
      {"a trailing break adds an empty line",
       "",
       "http://a.example/\n",
       "http://a.example/\r\n\r\n",
       {"http://a.example/", ""}},
      {"empty text appends one empty line", "x\r\n", "", "x\r\n\r\n", {"x", ""}},
      {"pasted CR LF and lone CR become CR LF",
       "",
       "a\r\nb\rc",
       "a\r\nb\r\nc\r\n",
       {"a", "b", "c"}},
      {"nothing is checked or trimmed",
       "",
       " www.a.example ",
       " www.a.example \r\n",
       {" www.a.example "}},
      {"a Windows-1252 file takes new links in its own encoding",
       "http://caf\xE9.example/\r\n",
       "http://na\xC3\xAFve.example/",
       "http://caf\xE9.example/\r\nhttp://na\xEFve.example/\r\n",
       {"http://caf\xC3\xA9.example/", "http://na\xC3\xAFve.example/"}},
      {"a link that Windows-1252 cannot hold joins such a file in its ASCII form",
       "http://caf\xE9.example/\r\n",
       "http://\xE4\xBE\x8B\xE3\x81\x88.jp/add\nhttp://shop.example/\xF0\x9F\x98\x80?q=\xC3\xBC\n"
       "http://na\xC3\xAFve.example/\nno address \xF0\x9F\x98\x80",
       "http://caf\xE9.example/\r\nhttp://xn--r8jz45g.jp/add\r\n"
       "http://shop.example/%F0%9F%98%80?q=%C3%BC\r\nhttp://na\xEFve.example/\r\n"
       "no address %F0%9F%98%80\r\n",
       {"http://caf\xC3\xA9.example/", "http://xn--r8jz45g.jp/add",
        "http://shop.example/%F0%9F%98%80?q=%C3%BC", "http://na\xC3\xAFve.example/",
        "no address %F0%9F%98%80"}},
      {"a UTF-8 file stays UTF-8",
       "http://caf\xC3\xA9.example/\r\n",
       "http://na\xC3\xAFve.example/",
       "http://caf\xC3\xA9.example/\r\nhttp://na\xC3\xAFve.example/\r\n",
       {"http://caf\xC3\xA9.example/", "http://na\xC3\xAFve.example/"}},
      {"an unterminated last line joins the first new link",
       "http://old.example/",
       "http://new.example/",
       "http://old.example/http://new.example/\r\n",
       {"http://old.example/http://new.example/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::TempFolder folder;
    // With an empty before no file is made, so those cases also cover creating it.
    if (!c.before.empty()) folder.Write("addedlinks.txt", c.before);
    ASSERT_TRUE(AppendAddedLinks(folder.path(), c.typed));
    EXPECT_EQ(folder.Read("addedlinks.txt"), c.after);
    EXPECT_EQ(ReadAddedLinks(folder.path()), c.links);
  }
}

// An installed program's first link makes the user's data folder.
TEST(AddedLinksTest, AppendMakesAMissingFolder) {
  test_support::TempFolder folder;
  // Two levels are missing, so the folder above the data folder has to be made as well.
  const auto data_folder = folder.path() / "share" / "pelterra";
  ASSERT_TRUE(AppendAddedLinks(data_folder, "http://a.example/").ok());
  EXPECT_EQ(ReadAddedLinks(data_folder), std::vector<std::string>{"http://a.example/"});
  EXPECT_EQ(std::filesystem::status(data_folder).permissions(), std::filesystem::perms::owner_all);
  EXPECT_EQ(std::filesystem::status(data_folder / "addedlinks.txt").permissions(),
            std::filesystem::perms(0600));
}

// A portable program folder's new file may be read by the others who run the program, and
// written by nobody but its owner, whatever the umask.
TEST(AddedLinksTest, APortableFoldersNewFileIsNeverWritableByOthers) {
  test_support::TempFolder folder;
  // With a umask of 0 the file shows the very mode that was asked for. Under the common 022, a
  // request for 0666 would also end as 0644 and go unnoticed.
  const mode_t saved = umask(0);
  const Status appended =
      AppendAddedLinks(folder.path(), "http://a.example/", NewFileReaders::kEveryone);
  // Restored before the assertion, which leaves the test on failure; the umask belongs to the
  // whole process.
  umask(saved);
  ASSERT_TRUE(appended.ok());
  EXPECT_EQ(std::filesystem::status(folder.path() / "addedlinks.txt").permissions(),
            std::filesystem::perms(0644));
}

TEST(AddedLinksTest, AppendToAFolderThatCannotBeWrittenFails) {
  test_support::TempFolder folder;
  // A plain file stands where the folder should be, so the append fails at making the folder;
  // further down the folder exists and opening the file fails.
  folder.Write("data", "a file where the folder belongs");
  EXPECT_FALSE(AppendAddedLinks(folder.path() / "data", "http://a.example/").ok());
  EXPECT_EQ(folder.Read("data"), "a file where the folder belongs");
  std::filesystem::create_directory(folder.path() / "addedlinks.txt");  // not a file
  EXPECT_FALSE(AppendAddedLinks(folder.path(), "http://a.example/"));
}

TEST(AddedLinksTest, AppendThatDoesNotFitLeavesTheFileAsItWasAndOkAgainAddsEachLinkOnce) {
  test_support::TempFolder folder;
  const fs::path disk = folder.path() / "disk";
  fs::create_directory(disk);
  ASSERT_TRUE(MountSmallFileSystem(disk, 64 * 1024));
  // Used only as a scope guard: its deleter unmounts the disk. Declared after folder and disk, it
  // is destroyed before them, so the path is still valid and the mount is gone before folder's
  // destructor runs.
  const std::unique_ptr<const char, void (*)(const char*)> unmount(
      disk.c_str(), [](const char* path) { umount(path); });
  const std::string before = "http://old.example/\r\n";
  folder.Write("disk/addedlinks.txt", before);
  // Fill the disk all but a few kilobytes.
  folder.Write("disk/filler", std::string(56 * 1024, 'x'));

  std::string typed;
  for (int i = 0; i < 600; ++i) {
    typed += (i ? "\n" : "") + ("http://site" + std::to_string(i) + ".example/");
  }
  EXPECT_FALSE(AppendAddedLinks(disk, typed).ok());
  // Links left behind by the failed append would appear twice after the second one.
  EXPECT_EQ(folder.Read("disk/addedlinks.txt"), before);

  fs::remove(disk / "filler");  // the user makes room, then presses OK again
  ASSERT_TRUE(AppendAddedLinks(disk, typed).ok());
  const auto links = ReadAddedLinks(disk);
  ASSERT_TRUE(links.ok());
  ASSERT_EQ(links->size(), 601u);
  EXPECT_EQ(links->front(), "http://old.example/");
  for (int i = 0; i < 600; ++i) {
    EXPECT_EQ((*links)[i + 1], "http://site" + std::to_string(i) + ".example/");
  }
}

TEST(AddedLinksTest, TwoProgramsAppendingAtOnceKeepEveryLinkWhole) {
  test_support::TempFolder folder;
  constexpr int kAppends = 100;
  // Each append holds several links, long enough that a buffered stream would split it.
  const auto text_of = [](char program, int append) {
    std::string text;
    for (int link = 0; link < 4; ++link) {
      text +=
          (link ? "\n" : "") + ("http://" + std::string(1, program) + std::to_string(append) + "-" +
                                std::to_string(link) + ".example/" + std::string(2500, program));
    }
    return text;
  };
  std::vector<pid_t> children;
  for (char program : {'a', 'b'}) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child must end in _exit: it would otherwise run on through the rest of the test as a
    // second copy of it.
    if (pid == 0) {
      for (int i = 0; i < kAppends; ++i) {
        if (!AppendAddedLinks(folder.path(), text_of(program, i)).ok()) _exit(1);
      }
      _exit(0);
    }
    children.push_back(pid);
  }
  // Both children have to be finished before the file is read, or links still to come would count
  // as lost.
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const auto links = ReadAddedLinks(folder.path());
  ASSERT_TRUE(links.ok());
  std::map<std::string, int> seen;
  for (const std::string& link : *links) ++seen[link];
  for (char program : {'a', 'b'}) {
    for (int i = 0; i < kAppends; ++i) {
      // The added break ends the last link too, so find always meets one.
      const std::string lines = text_of(program, i) + "\n";
      for (std::size_t start = 0; start < lines.size();) {
        const std::size_t end = lines.find('\n', start);
        // Looking up a link that was never read inserts a count of 0, so a missing link fails here
        // just as a repeated one does.
        EXPECT_EQ(seen[lines.substr(start, end - start)], 1);
        start = end + 1;
      }
    }
  }
  // 2 programs x 100 appends x 4 links = 800. As each expected link was seen once, an equal total
  // leaves no room for fragments or empty lines.
  EXPECT_EQ(links->size(), 2u * kAppends * 4) << "no link is torn in two";
}

// Each closing of the Add Links dialog reads the file again: links read before keep their one
// copy while the file only grows, and a file changed otherwise is read afresh.
TEST(AddedLinksTest, ReadingAGrownFileAgainSharesTheLinksReadBefore) {
  test_support::TempFolder folder;
  folder.Write("addedlinks.txt", "http://a.example/\r\n");
  std::shared_ptr<text::SharedLines> links;
  ASSERT_TRUE(ReadAddedLinks(folder.path(), links));
  // This second owner keeps the first store alive, so a replacement cannot turn up at the same
  // address and pass for it.
  const std::shared_ptr<text::SharedLines> first_read = links;
  const char* first_link = (*links)[0].data();

  ASSERT_TRUE(AppendAddedLinks(folder.path(), "http://b.example/"));
  ASSERT_TRUE(ReadAddedLinks(folder.path(), links));
  EXPECT_EQ(links, first_read);
  ASSERT_EQ(links->size(), 2u);
  // The same address, not just equal text, shows that the old link was not copied.
  EXPECT_EQ((*links)[0].data(), first_link);
  EXPECT_EQ((*links)[1], "http://b.example/");

  // The new content does not continue the old text, so links must move to a new store while
  // first_read keeps its two links.
  folder.Write("addedlinks.txt", "http://edited.example/\r\n");
  ASSERT_TRUE(ReadAddedLinks(folder.path(), links));
  EXPECT_NE(links, first_read);
  ASSERT_EQ(links->size(), 1u);
  EXPECT_EQ((*links)[0], "http://edited.example/");
  EXPECT_EQ(first_read->size(), 2u);

  std::filesystem::remove(folder.path() / "addedlinks.txt");
  // A failed read must leave the caller's pointer on the same store, neither null nor a new empty
  // one.
  const auto kept = links;
  EXPECT_FALSE(ReadAddedLinks(folder.path(), links));
  EXPECT_EQ(links, kept);
}

}  // namespace
}  // namespace pelterra::sites
