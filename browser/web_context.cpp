#include "browser/web_context.h"

#include <sys/stat.h>
#include <webkit2/webkit2.h>

#include "base/glib_ptr.h"
#include "base/translation.h"
#include "browser/web_browser.h"
#include "text/file_io.h"

namespace pelterra::browser {
namespace {

// Beneath a device, which is no folder: no folder can ever be made there.
constexpr char kNoDiskCacheFolder[] = "/dev/null/pelterra-keeps-no-disk-cache";

// The browser's folder under `base`, made if it is missing. It holds logins, the sites visited
// and their security policies: only the user may enter it, whatever the umask, and also when an
// earlier start made it open to others.
std::string PrivateBrowserFolder(const char* base) {
  const GCharPtr path(g_build_filename(base, "pelterra", "webkit", nullptr));
  if (text::CreateFolders(path.get()).ok()) chmod(path.get(), 0700);
  return path.get();
}

}  // namespace

WebKitWebContext* SharedContext() {
  // WebKit has no setting that turns its disk cache off under the browser's cache model; given a
  // folder that can never be made, its network process runs without one.
  static WebKitWebContext* const context = [] {
    const std::string data_folder = PrivateBrowserFolder(g_get_user_data_dir());
    const std::string cache_folder = PrivateBrowserFolder(g_get_user_cache_dir());
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", data_folder.c_str(), "base-cache-directory", cache_folder.c_str(),
        "disk-cache-directory", kNoDiskCacheFolder, nullptr);
    const std::string cookies = data_folder + "/cookies.sqlite";
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(data), cookies.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    WebKitWebContext* shared = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    webkit_web_context_set_cache_model(shared, WEBKIT_CACHE_MODEL_WEB_BROWSER);
    return shared;
  }();
  return context;
}

void LoadWebExtensionFrom(const std::filesystem::path& folder) {
  WebKitWebContext* context = SharedContext();
  webkit_web_context_set_web_extensions_directory(context, folder.c_str());
  // The extension's messages come from the program's catalogue, wherever it was bound.
  const char* locale_folder = bindtextdomain(kTextDomain, nullptr);
  webkit_web_context_set_web_extensions_initialization_user_data(
      context, g_variant_new("(ss)", kScriptWorldName, locale_folder ? locale_folder : ""));
}

void UseHttpProxy(const std::string& proxy_address) {
  WebKitWebsiteDataManager* data = webkit_web_context_get_website_data_manager(SharedContext());
  if (proxy_address.empty()) {
    webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_DEFAULT,
                                                           nullptr);
    return;
  }
  WebKitNetworkProxySettings* proxy =
      webkit_network_proxy_settings_new(proxy_address.c_str(), nullptr);
  webkit_website_data_manager_set_network_proxy_settings(data, WEBKIT_NETWORK_PROXY_MODE_CUSTOM,
                                                         proxy);
  webkit_network_proxy_settings_free(proxy);
}

}  // namespace pelterra::browser
