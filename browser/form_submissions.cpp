#include "browser/form_submissions.h"

#include <webkit2/webkit2.h>

#include "sites/web_address.h"

namespace pelterra::browser {

void FormSubmissions::NavigationAllowed(WebKitNavigationAction* action) {
  const auto type = webkit_navigation_action_get_navigation_type(action);
  const bool form = type == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED ||
                    type == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED;
  // A page may make every address megabytes long: it is read only where a form is concerned.
  if (!form && !form_) return;
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const std::string target =
      sites::KeptAddress(request ? webkit_uri_request_get_uri(request) : nullptr);
  if (form) {
    form_ = Form{target, webkit_navigation_action_is_user_gesture(action) != FALSE};
  } else if (form_->target != target) {
    // Any other navigation to another address comes between; one to the same address is the
    // form's own, asked for again (a form sent to a new window loads here) or redirected.
    form_.reset();
  }
}

std::optional<std::pair<std::string, std::string>> FormSubmissions::LoadStarted() {
  const std::optional<Form> form = std::exchange(form_, std::nullopt);
  if (!form || !form->by_user) return std::nullopt;
  return std::pair{page_, form->target};
}

}  // namespace pelterra::browser
