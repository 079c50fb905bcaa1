// The notice bar tells what concerns the page on screen: that its password was withheld, with
// "Fill Password Here"; what it asked for and was refused; that it was not filled, and why; that
// an entry of the list opens nothing. A notice about a page goes with the page.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/notice_bar.h"
#include "autofill/fill_message.h"
#include "browser/web_browser.h"

namespace pelterra::app {

class PageNotices {
 public:
  // `fill_password` writes the password into the page at an address, when the user allows it.
  // `browser` and `notices` must outlive the notices.
  PageNotices(browser::WebBrowser& browser, NoticeBar& notices,
              std::function<void(const std::string& page_address)> fill_password);

  // A load's fill ended with `reply`: the password withheld, or the page not filled, is told.
  void Filled(const autofill::FillReply& reply);
  // The entry `label` opens nothing: its `address` is no address the browser opens.
  void SiteRefused(std::string_view label, std::string_view address);

 private:
  void PasswordWithheld(const std::string& address);
  void PermissionRefused(const std::string& address, const std::string& what);
  void NotFilled(const autofill::FillReply& reply);
  void PageReplaced();

  browser::WebBrowser& browser_;
  NoticeBar& notices_;
  std::function<void(const std::string&)> fill_password_;
  // The password notice shows once for each page.
  bool password_told_ = false;
  // What the page at permissions_page_ asked for and was refused, told once each.
  std::string permissions_page_;
  std::vector<std::string> permissions_told_;
};

}  // namespace pelterra::app
