/*
 * Asks ListedSites about page addresses, first against a fixed table, then before and after the
 * list grows; each test builds its own object, so they share no remembered answers.
 */
#include "app/listed_sites.h"

#include <gtest/gtest.h>

#include <memory>

namespace pelterra::app {
namespace {

TEST(ListedSitesTest, APageBelongsWhenItsSiteIsTheSiteOfAListedAddress) {
  ListedSites sites;
  sites.Add("http://www.refer-it.com/");
  sites.Add("");  // an entry that opens nothing adds no site
  auto links = std::make_shared<text::SharedLines>(
      "http://127.0.0.1:8000/form\r\n"
      "javascript:alert(1)//http://script.example/\r\n"
      "HTTPS://Submit.Shop.Example.ORG/add\r\n"
      "http://\xe4\xbe\x8b\xe3\x81\x88.jp/add\r\n"
      "file:///home/user/form.html\r\n");
  sites.SetAddedLinks(links);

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
  for (const auto& [address, listed] : cases) EXPECT_EQ(sites.Contains(address), listed) << address;
}

TEST(ListedSitesTest, LinksAddedLaterAndAddressesOpenedCount) {
  ListedSites sites;
  auto links = std::make_shared<text::SharedLines>("http://first.example/\r\n");
  sites.SetAddedLinks(links);
  // Asking this early gets a "no" remembered for second.example, which must not outlive the change
  // below.
  EXPECT_FALSE(sites.Contains("http://second.example/"));

  // The same object grows without a second SetAddedLinks, so a changed pointer cannot be what
  // reveals the new link.
  ASSERT_TRUE(links->AddLinesAfter("http://first.example/\r\nhttp://second.example/\r\n"));
  EXPECT_TRUE(sites.Contains("http://second.example/"));

  EXPECT_FALSE(sites.Contains("http://opened.org/"));
  // Opening one www page lists its whole site, so the bare host refused above now belongs.
  sites.Add("http://www.opened.org/form");
  EXPECT_TRUE(sites.Contains("http://opened.org/"));
}

}  // namespace
}  // namespace pelterra::app
