#include "campaign/kept_answers.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/temp_folder.h"

namespace pelterra::campaign {
namespace {

namespace fs = std::filesystem;

constexpr char kSecret[] = "hunter2 & co";

std::string Base64(const std::string& text) {
  gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(text.data()), text.size());
  std::string result(encoded);
  g_free(encoded);
  return result;
}

// A page as WebKit saves it, answering a form sent by GET, and showing the form again with what
// the fill wrote: the password in the address, split by a soft line break in the page's text,
// written as HTML, and in a style sheet encoded as base64.
std::string SavedAnswer() {
  return "From: <Saved by WebKit>\r\n"
         "Subject: Thanks\r\n"
         "Snapshot-Content-Location: http://dir.example/send?password=hunter2+%26+co&x=1\r\n"
         "MIME-Version: 1.0\r\n"
         "Content-Type: multipart/related;\r\n"
         "\ttype=\"text/html\";\r\n"
         "\tboundary=\"----=_NextPart_000_0000_1\"\r\n"
         "\r\n"
         "------=_NextPart_000_0000_1\r\n"
         "Content-Type: text/html\r\n"
         "Content-Transfer-Encoding: quoted-printable\r\n"
         "Content-Location: http://dir.example/send?password=hunter2%20%26%20co\r\n"
         "\r\n"
         "<html><body><p>Pending, reference 4711</p><input name=3D\"password\" value=3D\"hun=\r\n"
         "ter2 &amp; co\"><p>hunter2 & co</p></body></html>\r\n"
         "------=_NextPart_000_0000_1\r\n"
         "Content-Type: text/css\r\n"
         "Content-Transfer-Encoding: base64\r\n"
         "Content-Location: http://dir.example/style.css\r\n"
         "\r\n" +
         Base64("p::after { content: 'hunter2 & co'; }") +
         "\r\n"
         "------=_NextPart_000_0000_1--\r\n";
}

// Every form of the password leaves the saved page, in every part and header, and the rest of
// the page stays as it was, encoded as it was.
TEST(KeptAnswersTest, TheItemsPasswordLeavesEveryPartAndHeaderOfTheSavedPage) {
  const Result<std::string> kept = WithoutSecret(SavedAnswer(), kSecret);
  ASSERT_TRUE(kept.ok()) << kept.error().message;
  EXPECT_EQ(kept->find("hunter2"), std::string::npos) << *kept;
  EXPECT_EQ(kept->find("hun=\r\nter2"), std::string::npos) << *kept;
  EXPECT_NE(kept->find("Pending, reference 4711"), std::string::npos) << *kept;
  EXPECT_NE(kept->find("Content-Transfer-Encoding: quoted-printable"), std::string::npos);
  EXPECT_NE(kept->find("Content-Transfer-Encoding: base64"), std::string::npos);
  EXPECT_NE(kept->find(Base64("p::after { content: '********'; }")), std::string::npos) << *kept;
  EXPECT_NE(kept->find("&x=1"), std::string::npos) << "the rest of the address stays";

  // A page without the password, or with no password to take out, is kept byte for byte.
  EXPECT_EQ(WithoutSecret(SavedAnswer(), "not there").value(), SavedAnswer());
  EXPECT_EQ(WithoutSecret(SavedAnswer(), "").value(), SavedAnswer());
}

// Passwords with characters that pages write in other ways: each form is taken out, or the page
// is refused; the password never stays.
TEST(KeptAnswersTest, APasswordWrittenAnyWayIsTakenOutOrThePageIsRefused) {
  const auto page = [](const std::string& charset, const std::string& location,
                       const std::string& html) {
    return "From: <Saved by WebKit>\r\nSnapshot-Content-Location: " + location +
           "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n\ttype=\"text/html\";"
           "\r\n\tboundary=\"----=_NextPart_000_0000_2\"\r\n\r\n------=_NextPart_000_0000_2\r\n"
           "Content-Type: text/html; charset=" + charset +
           "\r\nContent-Transfer-Encoding: quoted-printable\r\nContent-Location: " + location +
           "\r\n\r\n" + html + "\r\n------=_NextPart_000_0000_2--\r\n";
  };
  struct Case {
    std::string password;
    std::string page;
    std::string leak;  // what the kept page must not hold
  };
  const std::vector<Case> cases = {
      // In text, only & < > are escaped; in an attribute, only & and ".
      {"a&b'c", page("utf-8", "http://d.example/", "<p>a&amp;b'c</p>"), "a&amp;b'c"},
      {"p<w\"d", page("utf-8", "http://d.example/", "<input value=3D\"p<w&quot;d\">"), "p<w&quot;d"},
      // A numeric reference, and a form sent from a page in another character set.
      {"ab", page("utf-8", "http://d.example/", "<p>&#97;&#x62;</p>"), "&#97;&#x62;"},
      {"\xc3\xa4x", page("iso-8859-1", "http://d.example/send?pw=3D%E4x", "<p>=E4x</p>"), "%E4x"},
  };
  for (const Case& test : cases) {
    const Result<std::string> kept = WithoutSecret(test.page, test.password);
    if (!kept.ok()) {
      EXPECT_EQ(kept.error().message, "the item's password could not be taken out of the saved page");
      continue;
    }
    EXPECT_EQ(kept->find(test.leak), std::string::npos) << *kept;
    EXPECT_EQ(kept->find(test.password), std::string::npos) << *kept;
  }
  // An image is left as it is, whatever its bytes happen to hold.
  const std::string image =
      "From: <Saved by WebKit>\r\nMIME-Version: 1.0\r\nContent-Type: multipart/related;\r\n"
      "\tboundary=\"b\"\r\n\r\n--b\r\nContent-Type: image/png\r\n"
      "Content-Transfer-Encoding: base64\r\n\r\n" + Base64("\x89PNGabcd") + "\r\n--b--\r\n";
  EXPECT_EQ(WithoutSecret(image, "abcd").value(), image);
}

// Each answer gets a file of its own, named by program, site and time, in a folder that is the
// user's alone; an answer is never written over another.
TEST(KeptAnswersTest, EachAnswerIsKeptInAFileOfItsOwnThatIsTheUsersAlone) {
  test_support::TempFolder folder;
  const mode_t umask_before = umask(022);
  const auto first = KeepAnswer(folder.path(), "Sunny/Garden", "dir.example", 1'797'500'000, "1");
  const auto second = KeepAnswer(folder.path(), "Sunny/Garden", "dir.example", 1'797'500'000, "2");
  umask(umask_before);
  ASSERT_TRUE(first.ok()) << first.error().message;
  ASSERT_TRUE(second.ok()) << second.error().message;
  EXPECT_NE(*first, *second);
  EXPECT_EQ(first->parent_path(), folder.path() / "answers");
  EXPECT_TRUE(first->filename().string().starts_with("Sunny_Garden - dir.example - 2026"))
      << *first;
  EXPECT_EQ(first->extension(), ".mhtml");
  EXPECT_EQ(fs::status(folder.path() / "answers").permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(*first).permissions(), fs::perms(0600));
  EXPECT_EQ(folder.Read("answers/" + first->filename().string()), "1");
  EXPECT_EQ(folder.Read("answers/" + second->filename().string()), "2");

  const std::string address = "file://" + first->string();
  EXPECT_TRUE(IsKeptAnswer(folder.path(), address));
  EXPECT_FALSE(IsKeptAnswer(folder.path(), "file://" + (folder.path() / "other.html").string()));
  EXPECT_FALSE(IsKeptAnswer(folder.path(), "http://dir.example/answers/x.mhtml"));
}

}  // namespace
}  // namespace pelterra::campaign
