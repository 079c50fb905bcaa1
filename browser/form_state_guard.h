// Keeps a page's fields with absurd names or values out of the state that the browser hands the
// window as a page is left (pages/form_state_guard.js).
#pragma once

typedef struct _WebKitUserContentManager WebKitUserContentManager;

namespace pelterra::browser {

// Installs the guard in the private world of every frame of every document of `content`'s view.
void AddFormStateGuard(WebKitUserContentManager* content);

}  // namespace pelterra::browser
