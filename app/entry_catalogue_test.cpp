#include "app/entry_catalogue.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "app/site_lookup.h"

namespace pelterra::app {
namespace {

class EntryCatalogueTest : public ::testing::Test {
 protected:
  void List(const std::vector<std::string>& directory, const std::string& added_links) {
    table_.ReplaceAll(directory);
    added_links_ = added_links;
    links_ = std::make_shared<text::SharedLines>(added_links);
    Rebuild();
  }
  // As the program does when links were added: the list built again, the links appended to the
  // table once more.
  void AddLinks(const std::string& more) {
    added_links_ += more;
    ASSERT_TRUE(links_->AddLinesAfter(added_links_));
    Rebuild();
  }
  void Rebuild() {
    list_.Clear();
    list_.Append("refer-it");  // a built-in entry: a name that the directory's address holds
    list_.AppendLines(links_);
    table_.AppendLines(links_);
    catalogue_.EntriesChanged();
  }

  sites::SiteTable table_;
  SiteList list_;
  std::string added_links_;
  std::shared_ptr<text::SharedLines> links_;
  EntryCatalogue catalogue_{list_, table_};
};

// A click opens the first table entry that holds the label and may be opened, whatever the label
// is: an added link that an earlier one holds opens the earlier one, and everything that asks
// about the entry gets that address and its site.
TEST_F(EntryCatalogueTest, EachEntryOpensTheFirstTableEntryThatHoldsItsLabel) {
  List({"javascript:alert('http://www.refer-it.com/')", "http://www.refer-it.com/join.php"},
       "http://h.test/submit.php?id=5\r\n"
       "http://h.test/submit.php\r\n"
       "http://other.test/?from=http://h.test/submit\r\n"
       "http://h.test/submit\r\n"
       "javascript:alert(1)\r\n"
       "no such thing\r\n"
       "HTTP://Upper.test/\r\n");
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"http://www.refer-it.com/join.php", "refer-it.com"},
      {"http://h.test/submit.php?id=5", "h.test"},
      {"http://h.test/submit.php?id=5", "h.test"},  // the earlier link holds this one
      {"http://other.test/?from=http://h.test/submit", "other.test"},
      {"http://h.test/submit.php?id=5", "h.test"},  // held by the first link, not inside one
      {"", ""},                                     // a script line may not be opened
      {"", ""},
      {"HTTP://Upper.test/", "upper.test"},
  };
  ASSERT_EQ(list_.Count(), static_cast<int>(expected.size()));
  for (int position = 0; position < list_.Count(); ++position) {
    EXPECT_EQ(catalogue_.AddressOf(position), expected[position].first) << position;
    EXPECT_EQ(catalogue_.SiteOf(position), expected[position].second) << position;
  }
  EXPECT_EQ(catalogue_.RefusedAddressOf(5), "javascript:alert(1)");
  EXPECT_EQ(catalogue_.RefusedAddressOf(6), "no such thing");  // its own line
  EXPECT_EQ(catalogue_.RefusedAddressOf(1), "");
  EXPECT_EQ(catalogue_.AddressOf(99), "");

  // Links added later: the table keeps the earlier copies, and the entries open what they did.
  AddLinks("http://h.test/\r\n");
  EXPECT_EQ(catalogue_.AddressOf(2), "http://h.test/submit.php?id=5");
  EXPECT_EQ(catalogue_.AddressOf(8), "http://h.test/submit.php?id=5");
}

// The password's scope: a page belongs to the list's sites when its site is that of an address
// that an entry opens, or that the list opened during the run.
TEST_F(EntryCatalogueTest, APageBelongsWhenItsSiteIsTheSiteOfAnAddressAnEntryOpens) {
  List({"http://www.refer-it.com/"},
       "http://127.0.0.1:8000/form\r\n"
       "javascript:alert(1)//http://script.example/\r\n"
       "HTTPS://Submit.Shop.Example.ORG/add\r\n"
       "http://\xe4\xbe\x8b\xe3\x81\x88.jp/add\r\n"
       "file:///home/user/form.html\r\n");
  const std::vector<std::pair<std::string, bool>> cases = {
      {"http://www.refer-it.com/add.php", true},
      {"https://secure.refer-it.com/", true},
      {"http://refer-it.com.evil.example/", false},
      {"http://127.0.0.1:9000/other", true},  // the host decides, not the port
      {"http://localhost:8000/form", false},  // the same computer, another site
      {"http://script.example/", false},      // a script line is no site of the list
      {"http://shop.example.org/", true},
      {"http://www.xn--r8jz45g.jp/", true},
      {"file:///home/user/form.html", true},
      {"file:///home/user/other.html", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& [address, listed] : cases) {
    EXPECT_EQ(catalogue_.HasSite(address), listed) << address;
  }

  EXPECT_FALSE(catalogue_.HasSite("http://second.example/"));
  AddLinks("http://second.example/\r\n");
  EXPECT_TRUE(catalogue_.HasSite("http://second.example/"));

  EXPECT_FALSE(catalogue_.HasSite("http://opened.org/"));
  catalogue_.Opened("http://www.opened.org/form");
  EXPECT_TRUE(catalogue_.HasSite("http://opened.org/"));
}

// The index gives what the table's own lookup gives, for every entry of lists made at random from
// overlapping addresses, script lines, addresses inside others and links added more than once.
TEST_F(EntryCatalogueTest, TheIndexAgreesWithTheTablesLookup) {
  const std::vector<std::string> parts = {"http://a.test/", "https://a.test/x", "http://b.test/?u=",
                                          "javascript:", "http", "x", "/", "?id=1", "HTTP://a.test/"};
  std::mt19937 random(20261218);
  const auto made = [&] {
    std::string text;
    for (int count = 1 + static_cast<int>(random() % 3); count > 0; --count) {
      text += parts[random() % parts.size()];
    }
    return text;
  };
  for (int round = 0; round < 20; ++round) {
    std::vector<std::string> directory;
    for (int i = 0; i < 15; ++i) directory.push_back(made());
    std::string links;
    for (int i = 0; i < 30; ++i) links += made() + "\r\n";
    List(directory, links);
    AddLinks(made() + "\r\n" + made() + "\r\n");  // the table holds the links twice now
    for (int position = 0; position < list_.Count(); ++position) {
      EXPECT_EQ(catalogue_.AddressOf(position), ResolveSiteUrl(table_, list_.Text(position)))
          << "round " << round << ", entry \"" << list_.Text(position) << "\"";
    }
  }
}

}  // namespace
}  // namespace pelterra::app
