#include "sites/web_address.h"

#include <glib.h>
#include <libsoup/soup.h>

#include <cstring>
#include <memory>

#include "base/glib_ptr.h"

namespace pelterra::sites {
namespace {

struct UriDeleter {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};

// Past this length an address is read no further than its site.
constexpr std::size_t kLongestAddressRead = kLongestAddress;

// `address` up to its path, query and fragment where it has an authority ("scheme://host:port"),
// or the whole of it.
std::string_view UpToPath(std::string_view address) {
  const std::size_t authority = address.find("://");
  if (authority == std::string_view::npos) return address;
  return address.substr(0, address.find_first_of("/?#", authority + 3));
}

// The scheme of `address` in lower case, or the empty text when it has none.
std::string SchemeOf(const std::string& address) {
  const GCharPtr scheme(g_uri_parse_scheme(address.c_str()));
  if (!scheme) return {};
  std::string lower(scheme.get());
  for (char& c : lower) c = g_ascii_tolower(c);
  return lower;
}

// The local file that a file address or an absolute path names, or nothing.
std::optional<std::string> LocalFileOf(const std::string& address) {
  if (g_path_is_absolute(address.c_str())) return address;
  const GCharPtr path(g_filename_from_uri(address.c_str(), nullptr, nullptr));
  if (!path) return std::nullopt;
  return std::string(path.get());
}

// The host of an http or https address, as the address writes it; nothing for any other.
std::optional<std::string> WebHostOf(const std::string& address) {
  const std::string scheme = SchemeOf(address);
  if (scheme != "http" && scheme != "https") return std::nullopt;
  const std::unique_ptr<GUri, UriDeleter> uri(
      g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr));
  if (!uri || g_uri_get_host(uri.get()) == nullptr || *g_uri_get_host(uri.get()) == '\0') {
    return std::nullopt;
  }
  return std::string(g_uri_get_host(uri.get()));
}

}  // namespace

std::string KeptAddress(const char* address) {
  if (address == nullptr) return {};
  return std::string(address, strnlen(address, kLongestAddress));
}

bool IsNavigableAddress(std::string_view address) {
  const std::string text(address);
  if (text.find('\0') != std::string::npos) return false;
  if (g_path_is_absolute(text.c_str())) return true;
  const std::string scheme = SchemeOf(text);
  return scheme == "http" || scheme == "https" || scheme == "file";
}

std::optional<std::string> SiteOf(std::string_view address) {
  const std::string text(address.size() > kLongestAddressRead ? UpToPath(address) : address);
  if (text.find('\0') != std::string::npos) return std::nullopt;
  if (g_path_is_absolute(text.c_str()) || SchemeOf(text) == "file") {
    if (text.size() > kLongestAddressRead) return std::nullopt;
    const auto path = LocalFileOf(text);
    if (!path) return std::nullopt;
    return "file:" + *path;
  }
  const auto host = WebHostOf(text);
  if (!host) return std::nullopt;
  const GCharPtr ascii(g_hostname_to_ascii(host->c_str()));
  if (!ascii) return std::nullopt;
  std::string lower(ascii.get());
  for (char& c : lower) c = g_ascii_tolower(c);
  // An IP address, "localhost" or a name without a public suffix has no registrable domain:
  // only the same host is the same site.
  const char* base = soup_tld_get_base_domain(lower.c_str(), nullptr);
  return base ? std::string(base) : lower;
}

std::string AsciiAddress(std::string_view address) {
  const std::string text(address);
  const std::unique_ptr<GUri, UriDeleter> uri(
      g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr));
  if (uri) return GCharPtr(g_uri_to_string(uri.get())).get();
  // Every printable ASCII character stays as it is; letters and digits always do.
  constexpr char kPrintable[] = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
  return GCharPtr(g_uri_escape_bytes(reinterpret_cast<const guint8*>(text.data()), text.size(),
                                     kPrintable))
      .get();
}

std::string BareAddress(std::string_view address) {
  std::string_view wanted = address.substr(0, address.find_first_of("?#"));
  if (wanted.size() > kLongestAddressRead) wanted = UpToPath(wanted);
  const std::string text(wanted);
  if (text.find('\0') != std::string::npos) return {};
  const std::unique_ptr<GUri, UriDeleter> uri(
      g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, nullptr));
  if (!uri) return {};
  const GCharPtr bare(g_uri_join(G_URI_FLAGS_ENCODED, g_uri_get_scheme(uri.get()), nullptr,
                                 g_uri_get_host(uri.get()), g_uri_get_port(uri.get()),
                                 g_uri_get_path(uri.get()), nullptr, nullptr));
  return bare ? std::string(bare.get()) : std::string();
}

std::string HostOf(std::string_view address) {
  return WebHostOf(std::string(UpToPath(address))).value_or(std::string());
}

}  // namespace pelterra::sites
