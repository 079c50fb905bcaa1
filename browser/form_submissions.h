// Which loads of the top-level page answer a form that the user sent from it. Only a form that
// the user sent (a click or a key of theirs started it) from the page on screen counts: a page's
// script that sends one by itself, or a form that loads in a frame, is no act of the user's.
#pragma once

#include <optional>
#include <string>
#include <utility>

typedef struct _WebKitNavigationAction WebKitNavigationAction;

namespace pelterra::browser {

class FormSubmissions {
 public:
  // A navigation was allowed, of the top-level page or of a frame. The browser starts the load of
  // the top-level page right after allowing its navigation; a frame's navigation starts none.
  void NavigationAllowed(WebKitNavigationAction* action);
  // The load of the top-level page started: the page that the user sent a form from and where
  // it goes, when this load is that form's.
  std::optional<std::pair<std::string, std::string>> LoadStarted();
  // The document at `address` is on screen now: a form is sent from it.
  void PageShown(std::string address) { page_ = std::move(address); }

 private:
  struct Form {
    std::string target;
    bool by_user = false;
  };
  // The form whose navigation was allowed last.
  std::optional<Form> form_;
  std::string page_;
};

}  // namespace pelterra::browser
