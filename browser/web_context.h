// The WebKit engine context that every web view of the program shares: the user's website data,
// the cache policy, the program's web process extension and the proxy.
#pragma once

#include <filesystem>
#include <string>

typedef struct _WebKitWebContext WebKitWebContext;

namespace pelterra::browser {

// The context, made on first use. Website data lasts per user, as a browser's does, so that a
// login to a directory site survives a restart: persistent cookies in an SQLite file in the
// user's data folder (session cookies end with the program), the engine's other website data
// beside them, its other caches in the user's cache folder, each folder the user's alone. Pages
// gone back from are kept in memory, with what the user typed, but no page is kept in a disk
// cache: an address that a form sent by GET holds the form's fields, a password among them.
WebKitWebContext* SharedContext();

// Loads the program's web process extension, which fills pages and marks the fields it filled,
// from `folder` into every web process started from now on, and tells it the name of the private
// script world (web_browser.h). Call it before the first view is made.
void LoadWebExtensionFrom(const std::filesystem::path& folder);

// Sends every web request of every view through the HTTP proxy at `proxy_address`; the empty
// address goes back to the system's own proxy settings.
void UseHttpProxy(const std::string& proxy_address);

}  // namespace pelterra::browser
