// What an address of the site list is: whether the browser may open it, and which site it
// belongs to. Each reads an address in time that does not grow with its path, query or fragment
// beyond a bound, however long a page makes them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pelterra::sites {

// The most of an address that the program reads: a page may make its own address, a link's or a
// form's many megabytes long, while real addresses are a few hundred bytes and servers refuse
// those beyond a few kilobytes.
inline constexpr std::size_t kLongestAddress = 64 * 1024;

// `address` (null: none) as the program keeps it: whole up to kLongestAddress bytes, otherwise
// its first kLongestAddress bytes, which still hold its scheme and host and so its site. Reads no
// further than that.
std::string KeptAddress(const char* address);

// True for an address that the browser may open from the site list: an http:, https: or file:
// address (the scheme in any letter case), or an absolute path of a local file. Everything else
// (javascript:, data:, about:, blob:, an address without a scheme, the empty text) is never
// opened: a script line would run in whatever page is on screen.
bool IsNavigableAddress(std::string_view address);

// The site that `address` belongs to, as browsers draw the line between sites: the registrable
// domain of an http or https address's host by the public suffix list ("example.co.uk" for
// "https://www.shop.example.co.uk/add"), in lower-case ASCII (an international name in its IDNA
// form); the whole host where it has no registrable domain (an IP address, "localhost", a name
// without a public suffix); for a file address or an absolute path, the file itself. Nothing
// for any other address, or one that cannot be parsed.
std::optional<std::string> SiteOf(std::string_view address);

// `address` in ASCII alone, as GLib's URI functions write it: an international host name in its
// IDNA form, the path, query and fragment percent-encoded. It opens the same address. Text that is
// no absolute address keeps its ASCII characters and has every other byte percent-encoded.
std::string AsciiAddress(std::string_view address);

// `address` without what a form or a login may have put into it: its scheme, host, port and path
// alone, with no user name or password, query or fragment ("https://h.example:8080/send" for
// "https://me:pw@h.example:8080/send?password=x#top"). The empty text for text that is no absolute
// address.
std::string BareAddress(std::string_view address);

// The host of an http or https address as the address writes it (the browser writes an
// international name in its IDNA form, which no look-alike letter can imitate), or the empty text
// for any other address.
std::string HostOf(std::string_view address);

}  // namespace pelterra::sites
