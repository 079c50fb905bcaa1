// The notice bar tells what concerns the page on screen: that its password was withheld, with
// "Fill Password Here"; what it asked for and was refused; that it was not filled, and why; that
// an entry of the list opens nothing; and, once a run, that a fill emptied fields because no item
// is chosen. A notice about a page goes with the page.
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
  // What the notices' buttons do, and what they need to know.
  struct Actions {
    // Writes the password into the page at an address, when the user allows it.
    std::function<void(const std::string& page_address)> fill_password;
    // Whether no item is chosen: a fill then empties the fields that the rules match.
    std::function<bool()> no_item_chosen;
    // Opens the Items dialog.
    std::function<void()> choose_item;
    // Puts back what the last fill changed.
    std::function<void()> undo_fill;
  };
  // `browser` and `notices` must outlive the notices.
  PageNotices(browser::WebBrowser& browser, NoticeBar& notices, Actions actions);

  // A fill ended with `reply`: the password withheld, the page not filled, or fields emptied for
  // want of an item, is told.
  void Filled(const autofill::FillReply& reply);
  // An item was chosen: fills write its details from now on.
  void ItemChosen();
  // The entry `label` opens nothing: its `address` is no address the browser opens.
  void SiteRefused(std::string_view label, std::string_view address);

 private:
  void PasswordWithheld(const std::string& address);
  void EmptiedWithoutItem();
  void PermissionRefused(const std::string& address, const std::string& what);
  void NotFilled(const autofill::FillReply& reply);
  void PageReplaced();

  browser::WebBrowser& browser_;
  NoticeBar& notices_;
  Actions actions_;
  // The password notice shows once for each page; the one about no item once a run.
  bool password_told_ = false;
  bool no_item_told_ = false;
  // What the page at permissions_page_ asked for and was refused, told once each.
  std::string permissions_page_;
  std::vector<std::string> permissions_told_;
};

}  // namespace pelterra::app
