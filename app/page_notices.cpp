/*
 * Turns what happens to the current page into notices on the bar, each under a topic so that it
 * can be replaced or hidden on its own. Browser signals report new pages, refused permissions and
 * a fill asked for by the user, while Filled, ItemChosen and SiteRefused are called from outside.
 * A few remembered values keep a notice from being repeated, and a newly committed page resets
 * those that concern the page. The buttons on the notices lead back out through the callbacks in
 * actions_.
 */
#include "app/page_notices.h"

#include <algorithm>

#include "base/translation.h"
#include "sites/web_address.h"

namespace pelterra::app {
namespace {

constexpr char kPasswordTopic[] = "password";
constexpr char kPermissionTopic[] = "permission";
constexpr char kFillTopic[] = "fill";
constexpr char kSiteTopic[] = "site";
constexpr char kNoItemTopic[] = "no-item";

}  // namespace

PageNotices::PageNotices(browser::WebBrowser& browser, NoticeBar& notices, Actions actions)
    : browser_(browser), notices_(notices), actions_(std::move(actions)) {
  notices_.NameTopic(kPasswordTopic, _("The password"));
  notices_.NameTopic(kPermissionTopic, _("What the page asked for"));
  notices_.NameTopic(kFillTopic, _("The fill"));
  notices_.NameTopic(kSiteTopic, _("An entry of the list"));
  notices_.NameTopic(kNoItemTopic, _("No item chosen"));
  browser_.signal_load_committed().connect([this] { PageReplaced(); });
  browser_.signal_permission_refused().connect(
      [this](const std::string& address, const std::string& what) {
        PermissionRefused(address, what);
      });
  // The user filled the page, the password included.
  browser_.signal_fill_page().connect([this] { notices_.Hide(kPasswordTopic); });
}

// The three checks are independent, so one reply can raise several notices: with one password
// withheld and three fields changed while no item is chosen, both the password and the no-item
// notice appear.
void PageNotices::Filled(const autofill::FillReply& reply) {
  if (reply.withheld > 0) PasswordWithheld(reply.address);
  if (reply.problem != autofill::PageProblem::kNone) NotFilled(reply);
  if (reply.changed > 0 && actions_.no_item_chosen()) EmptiedWithoutItem();
}

void PageNotices::EmptiedWithoutItem() {
  // The flag stays set when an item is chosen or the page changes, so this is told once and not
  // again at each later fill.
  if (no_item_told_) return;
  no_item_told_ = true;
  notices_.Show(kNoItemTopic, _("No item is chosen: the fields that the rules match were emptied."),
                {{_("Choose Item..."), actions_.choose_item}, {_("Undo Fill"), actions_.undo_fill}},
                Gtk::MESSAGE_INFO);
}

void PageNotices::ItemChosen() { notices_.Hide(kNoItemTopic); }

void PageNotices::PageReplaced() {
  // The notices about the page went with it.
  password_told_ = false;
  // The site and no-item notices stay, since they concern the list and the choice of item rather
  // than the page.
  notices_.Hide(kPasswordTopic);
  notices_.Hide(kFillTopic);
  // A page may ask before the browser tells that it committed.
  if (browser_.CurrentAddress() != permissions_page_) {
    permissions_told_.clear();
    notices_.Hide(kPermissionTopic);
  }
}

void PageNotices::PasswordWithheld(const std::string& address) {
  // A reply can arrive after the browser has moved on, and a notice about the earlier page would
  // then be misleading. The flag is not set in that case, so the new page can still get its own
  // notice.
  if (password_told_ || browser_.CurrentAddress() != address) return;
  password_told_ = true;
  const std::string host = sites::HostOf(address);
  notices_.Show(kPasswordTopic,
                // TRANSLATORS: %1 is the page's host.
                Compose(_("The password was not filled in because %1 is not one of the list's "
                          "sites."),
                        {host.empty() ? address : host}),
                {{_("Fill Password Here"), [this, address] { actions_.fill_password(address); }}},
                Gtk::MESSAGE_INFO);
}

void PageNotices::PermissionRefused(const std::string& address, const std::string& what) {
  // Once for each thing that a page asks for, however often it asks.
  if (address != permissions_page_) {
    permissions_page_ = address;
    permissions_told_.clear();
  }
  if (std::find(permissions_told_.begin(), permissions_told_.end(), what) !=
      permissions_told_.end()) {
    return;
  }
  // The notice is shown again with the whole list, so a page that asks for a second thing gets one
  // notice naming both.
  permissions_told_.push_back(what);
  const std::string host = sites::HostOf(address);
  // TRANSLATORS: %1 is the page's host, %2 what it asked for ("your location"...).
  notices_.Show(kPermissionTopic,
                Compose(_("%1 asked for %2, which Pelterra does not give to pages."),
                        {host.empty() ? _("This page") : host, JoinList(permissions_told_)}),
                {}, Gtk::MESSAGE_INFO);
}

void PageNotices::NotFilled(const autofill::FillReply& reply) {
  const std::string host = sites::HostOf(reply.address);
  std::string why;
  // Each case supplies only the reason, which is put into the sentence below. The amount is passed
  // twice, once to choose the singular or plural form and once as the text for %1.
  switch (reply.problem) {
    case autofill::PageProblem::kTooManyElements:
      why = Compose(TranslateCount("it holds %1 element, more than the %2 that Pelterra fills",
                                   "it holds %1 elements, more than the %2 that Pelterra fills",
                                   reply.amount),
                    {std::to_string(reply.amount), std::to_string(autofill::kMaxFillElements)});
      break;
    case autofill::PageProblem::kNameTooLong:
      why = Compose(
          TranslateCount(
              "one of its fields has a name of %1 character, more than the %2 that Pelterra reads",
              "one of its fields has a name of %1 characters, more than the %2 that Pelterra reads",
              reply.amount),
          {std::to_string(reply.amount), std::to_string(autofill::kMaxFieldNameLength)});
      break;
    case autofill::PageProblem::kScriptFailed:
      // TRANSLATORS: %1 is the page script's error.
      why = Compose(_("the fill failed in the page (%1)"), {reply.message});
      break;
    // There is nothing to explain without a problem, so the function leaves before a notice is
    // shown.
    case autofill::PageProblem::kNone:
      return;
  }
  // TRANSLATORS: %1 is the page's host, %2 why it was not filled.
  notices_.Show(kFillTopic, host.empty()
                                ? Compose(_("This page was not filled: %1."), {why})
                                : Compose(_("The page of %1 was not filled: %2."), {host, why}));
}

void PageNotices::SiteRefused(std::string_view label, std::string_view address) {
  // TRANSLATORS: %1 is the entry's label in the site list, %2 its address.
  notices_.Show(kSiteTopic, Compose(_("\"%1\" opens nothing: its address %2 is not a web address "
                                      "(http:// or https://) or a local file, and Pelterra opens "
                                      "no other kind."),
                                    {label, address}));
}

}  // namespace pelterra::app
