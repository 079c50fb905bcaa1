#include "sites/web_address.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pelterra::sites {
namespace {

TEST(WebAddressTest, OnlyWebAddressesAndLocalFilesAreNavigable) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"http://www.refer-it.com/", true},
      {"https://directory.example/add.php?x=1", true},
      {"HTTP://WWW.EXAMPLE.COM/", true},
      {"file:///home/user/form.html", true},
      {"/home/user/form.html", true},
      {"javascript:alert(1)//http://good.example/add.php", false},
      {"JavaScript:void(0)", false},
      {" javascript:alert(1)", false},
      {"data:text/html,<script>alert(1)</script>", false},
      {"about:blank", false},
      {"blob:http://good.example/0b1c", false},
      {"ftp://files.example/", false},
      {"www.example.com", false},
      {"", false},
      {std::string("http://a.example/\0x", 18), false},
  };
  for (const auto& [address, navigable] : cases) {
    EXPECT_EQ(IsNavigableAddress(address), navigable) << address;
  }
}

TEST(WebAddressTest, TheSiteIsTheRegistrableDomainOrTheExactHost) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"http://www.refer-it.com/", "refer-it.com"},
      {"https://submit.refer-it.com:8443/add?x", "refer-it.com"},
      {"http://WWW.Refer-It.COM/", "refer-it.com"},
      {"http://www.shop.example.co.uk/add", "example.co.uk"},
      {"https://someone.github.io/page", "someone.github.io"},  // a public suffix of a host
      {"http://127.0.0.1:8080/form", "127.0.0.1"},
      {"http://127.0.0.2/form", "127.0.0.2"},
      {"http://localhost:8080/form", "localhost"},
      {"http://[::1]:8080/", "::1"},
      {"http://intranet/form", "intranet"},
      {"http://\xe4\xbe\x8b\xe3\x81\x88.jp/add", "xn--r8jz45g.jp"},
      {"http://www.xn--r8jz45g.jp/add", "xn--r8jz45g.jp"},
      {"file:///home/user/form.html", "file:/home/user/form.html"},
      {"file:///home/user/my%20form.html", "file:/home/user/my form.html"},
      {"/home/user/my form.html", "file:/home/user/my form.html"},
      {"javascript:alert(1)", std::nullopt},
      {"data:text/html,x", std::nullopt},
      {"about:blank", std::nullopt},
      {"www.example.com", std::nullopt},
      {"http://", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [address, site] : cases) EXPECT_EQ(SiteOf(address), site) << address;
}

TEST(WebAddressTest, HostAsTheAddressWritesIt) {
  EXPECT_EQ(HostOf("https://Submit.Example.org:8443/add"), "Submit.Example.org");
  EXPECT_EQ(HostOf("http://127.0.0.1:5000/"), "127.0.0.1");
  EXPECT_EQ(HostOf("file:///home/user/form.html"), "");
  EXPECT_EQ(HostOf("javascript:alert(1)"), "");
}

// What a form sends with GET, or a login in the address, never survives.
TEST(WebAddressTest, ABareAddressKeepsSchemeHostPortAndPathAlone) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://h.example/send?email=me%40x.org&password=hunter2",
       "http://h.example/send"},
      {"https://me:secret@h.example:8443/a/b.php?x=1#top", "https://h.example:8443/a/b.php"},
      {"http://127.0.0.1:5000/?password=1", "http://127.0.0.1:5000/"},
      {"http://h.example", "http://h.example"},
      {"http://h.example/a%20b?c", "http://h.example/a%20b"},
      {"file:///home/user/form.html?x", "file:///home/user/form.html"},
      {"/send?password=1", ""},
      {"not an address", ""},
      {"", ""},
  };
  for (const auto& [address, bare] : cases) EXPECT_EQ(BareAddress(address), bare) << address;
}

// A page may make its address megabytes long: what names its site is read all the same, and no
// more of it is kept than the program reads.
TEST(WebAddressTest, AnAddressOfMegabytesIsReadNoFurtherThanItsSite) {
  const std::string tail(3 * 1024 * 1024, 'x');
  for (const std::string& address :
       {"https://www.shop.example.co.uk/" + tail, "https://www.shop.example.co.uk/a?" + tail,
        "https://www.shop.example.co.uk#" + tail}) {
    EXPECT_EQ(SiteOf(address), "example.co.uk");
    EXPECT_EQ(HostOf(address), "www.shop.example.co.uk");
  }
  EXPECT_EQ(BareAddress("https://h.example/a?" + tail), "https://h.example/a");
  EXPECT_EQ(BareAddress("https://h.example/" + tail), "https://h.example");
  EXPECT_EQ(SiteOf("file:///" + tail), std::nullopt);
  EXPECT_EQ(KeptAddress(("https://h.example/" + tail).c_str()).size(), kLongestAddress);
  EXPECT_EQ(KeptAddress("https://h.example/"), "https://h.example/");
  EXPECT_EQ(KeptAddress(nullptr), "");
}

}  // namespace
}  // namespace pelterra::sites
