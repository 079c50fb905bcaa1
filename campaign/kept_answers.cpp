#include "campaign/kept_answers.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

#include "base/glib_ptr.h"
#include "base/translation.h"
#include "text/atomic_file.h"
#include "text/file_io.h"
#include "text/local_time.h"

namespace pelterra::campaign {
namespace {

// What stands in a kept answer where the secret stood.
constexpr std::string_view kHidden = "********";

struct FormatOptionsDeleter {
  void operator()(GMimeFormatOptions* options) const { g_mime_format_options_free(options); }
};

void InitGMime() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

// `secret` percent-encoded as a form sent by GET writes it into an address
// (application/x-www-form-urlencoded: letters, digits and "*-._" kept, a space as "+").
std::string FormEncoded(std::string_view secret) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const unsigned char c : secret) {
    if (g_ascii_isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
      encoded += static_cast<char>(c);
    } else if (c == ' ') {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0xF];
    }
  }
  return encoded;
}

// `text` with the characters of `escaped` written as HTML writes them.
std::string EscapedHtml(std::string_view text, std::string_view escaped) {
  std::string html;
  for (const char c : text) {
    if (escaped.find(c) == std::string_view::npos) {
      html += c;
      continue;
    }
    switch (c) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '"': html += "&quot;"; break;
      default: html += "&#39;"; break;
    }
  }
  return html;
}

// Every form in which a page or its address may hold `secret`, longest first: as it is; as a
// form or an address encodes it; as HTML writes it in text (& < > escaped), in an attribute (& ")
// or as escaping writers do (all five).
std::vector<std::string> FormsOf(std::string_view secret) {
  const std::string text(secret);
  std::vector<std::string> forms = {text, FormEncoded(secret)};
  const GCharPtr escaped(g_uri_escape_string(text.c_str(), nullptr, TRUE));
  if (escaped) forms.emplace_back(escaped.get());
  for (const std::string_view characters : {"&<>", "&\"", "&<>\"", "&<>\"'"}) {
    forms.push_back(EscapedHtml(secret, characters));
  }
  std::sort(forms.begin(), forms.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
  return forms;
}

// `text` with each of `forms` replaced by kHidden; whether any was there.
bool Hide(std::string& text, const std::vector<std::string>& forms) {
  bool hidden = false;
  for (const std::string& form : forms) {
    for (auto at = text.find(form); at != std::string::npos; at = text.find(form, at)) {
      text.replace(at, form.size(), kHidden);
      at += kHidden.size();
      hidden = true;
    }
  }
  return hidden;
}

// `text` with HTML's character references (&amp; &lt; &gt; &quot; &apos; &#N; &#xN;) read.
std::string WithReferencesRead(std::string_view text) {
  static const std::pair<std::string_view, char> kNamed[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string read;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] != '&') {
      read += text[at];
      continue;
    }
    const auto named = std::find_if(std::begin(kNamed), std::end(kNamed), [&](const auto& entry) {
      return text.substr(at).starts_with(entry.first);
    });
    if (named != std::end(kNamed)) {
      read += named->second;
      at += named->first.size() - 1;
      continue;
    }
    const std::size_t end = text.find(';', at);
    if (text.substr(at).starts_with("&#") && end != std::string_view::npos && end - at <= 10) {
      const bool hex = at + 2 < text.size() && (text[at + 2] == 'x' || text[at + 2] == 'X');
      const std::string digits(text.substr(at + (hex ? 3 : 2), end - at - (hex ? 3 : 2)));
      gchar* rest = nullptr;
      const guint64 code = g_ascii_strtoull(digits.c_str(), &rest, hex ? 16 : 10);
      if (!digits.empty() && rest && *rest == '\0' && code > 0 && code <= 0x10FFFF) {
        char utf8[6];
        read.append(utf8, static_cast<std::size_t>(g_unichar_to_utf8(static_cast<gunichar>(code), utf8)));
        at = end;
        continue;
      }
    }
    read += text[at];
  }
  return read;
}

// `text` with its percent-encoded bytes, and "+" for a space as forms write it, read.
std::string WithPercentRead(std::string_view text) {
  std::string read;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '+') {
      read += ' ';
    } else if (text[at] == '%' && at + 2 < text.size() && g_ascii_isxdigit(text[at + 1]) &&
               g_ascii_isxdigit(text[at + 2])) {
      read += static_cast<char>(g_ascii_xdigit_value(text[at + 1]) * 16 +
                                g_ascii_xdigit_value(text[at + 2]));
      at += 2;
    } else {
      read += text[at];
    }
  }
  return read;
}

// Whether `text` holds the secret, whichever way it is written: as it is, with HTML's references
// or an address's percent-encoding read, in UTF-8 or one of `charsets`. The test that decides
// whether a saved page may be kept.
struct Secret {
  std::string text;
  std::vector<std::string> forms;     // to replace, FormsOf
  std::vector<std::string> encodings;  // the secret in each character set of the page
};

bool Exposes(std::string_view text, const Secret& secret) {
  const std::string references = WithReferencesRead(text);
  for (const std::string& read : {std::string(text), references, WithPercentRead(text),
                                  WithPercentRead(references)}) {
    for (const std::string& encoded : secret.encodings) {
      if (read.find(encoded) != std::string::npos) return true;
    }
  }
  return false;
}

// Whether a part holds text (a page, a style sheet, a script, data), where a page's words may
// stand: images, fonts and the like are left as they are.
bool IsText(GMimeObject* part) {
  GMimeContentType* type = g_mime_object_get_content_type(part);
  if (!type) return true;
  const char* media = g_mime_content_type_get_media_type(type);
  const char* subtype = g_mime_content_type_get_media_subtype(type);
  const std::string sub = subtype ? subtype : "";
  return (media && g_ascii_strcasecmp(media, "text") == 0) ||
         sub.find("javascript") != std::string::npos || sub.find("json") != std::string::npos ||
         sub.find("xml") != std::string::npos || sub.find("svg") != std::string::npos ||
         sub.find("ecmascript") != std::string::npos;
}

// `text` (UTF-8) as the character set `charset` writes it, or nothing when it cannot.
std::optional<std::string> InCharset(const std::string& text, const char* charset) {
  gsize written = 0;
  const GCharPtr converted(g_convert(text.data(), static_cast<gssize>(text.size()), charset,
                                     "UTF-8", nullptr, &written, nullptr));
  if (!converted || written == 0) return std::nullopt;
  return std::string(converted.get(), written);
}

// The forms of the secret, with those in the part's own character set when it has another.
std::vector<std::string> FormsIn(GMimeObject* part, const std::vector<std::string>& forms) {
  std::vector<std::string> all = forms;
  const char* charset = g_mime_object_get_content_type_parameter(part, "charset");
  if (!charset || g_ascii_strcasecmp(charset, "utf-8") == 0) return all;
  for (const std::string& form : forms) {
    if (auto converted = InCharset(form, charset)) all.push_back(std::move(*converted));
  }
  return all;
}

// The decoded bytes of a leaf part.
std::string ContentOf(GMimePart* part) {
  GMimeDataWrapper* content = g_mime_part_get_content(part);
  if (!content) return {};
  GObjectPtr<GMimeStream> decoded(g_mime_stream_mem_new());
  g_mime_data_wrapper_write_to_stream(content, decoded.get());
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(decoded.get()));
  return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

// What a walk over the message does to each header and textual part: hides the secret, or only
// looks for it.
struct Walk {
  const Secret& secret;
  GMimeFormatOptions* options;
  bool change;
  bool found = false;
};

void WalkHeaders(GMimeObject* object, Walk& walk) {
  GMimeHeaderList* headers = g_mime_object_get_header_list(object);
  for (int i = 0; headers && i < g_mime_header_list_get_count(headers); ++i) {
    GMimeHeader* header = g_mime_header_list_get_header_at(headers, i);
    const char* value = g_mime_header_get_value(header);
    std::string text = value ? value : "";
    if (walk.change) {
      if (Hide(text, walk.secret.forms)) {
        walk.found = true;
        g_mime_header_set_value(header, walk.options, text.c_str(), "utf-8");
      }
      continue;
    }
    // As the header is written, folded and encoded, too.
    const char* raw = g_mime_header_get_raw_value(header);
    if (Exposes(text, walk.secret) || Exposes(raw ? raw : "", walk.secret)) walk.found = true;
  }
}

void WalkPart(GMimeObject* /*parent*/, GMimeObject* object, gpointer data) {
  Walk& walk = *static_cast<Walk*>(data);
  WalkHeaders(object, walk);
  if (!GMIME_IS_PART(object) || !IsText(object)) return;
  GMimePart* part = GMIME_PART(object);
  std::string content = ContentOf(part);
  if (!walk.change) {
    if (Exposes(content, walk.secret)) walk.found = true;
    return;
  }
  if (!Hide(content, FormsIn(object, walk.secret.forms))) return;
  walk.found = true;
  const GMimeContentEncoding encoding = g_mime_part_get_content_encoding(part);
  GObjectPtr<GMimeStream> stream(
      g_mime_stream_mem_new_with_buffer(content.data(), content.size()));
  GObjectPtr<GMimeDataWrapper> wrapper(
      g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, wrapper.get());
  g_mime_part_set_content_encoding(part, encoding);
}

// The character sets that the parts of `message` name.
void CollectCharsets(GMimeObject*, GMimeObject* object, gpointer data) {
  auto& charsets = *static_cast<std::vector<std::string>*>(data);
  const char* charset = g_mime_object_get_content_type_parameter(object, "charset");
  if (charset && std::find(charsets.begin(), charsets.end(), charset) == charsets.end()) {
    charsets.emplace_back(charset);
  }
}

GObjectPtr<GMimeMessage> Parse(std::string_view mhtml) {
  GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(mhtml.data(), mhtml.size()));
  GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  return GObjectPtr<GMimeMessage>(g_mime_parser_construct_message(parser.get(), nullptr));
}

// Whether a file's name may hold `c` as it is: what no file system or shell treats specially.
bool Plain(char c) {
  return g_ascii_isalnum(c) || c == '-' || c == '_' || c == '.' || c == ' ' || (c & 0x80) != 0;
}

std::string NamePart(std::string_view text, std::size_t longest) {
  std::string name;
  for (const char c : text.substr(0, longest)) name += Plain(c) ? c : '_';
  // Never a hidden file, nor a name that ends between the bytes of a character.
  while (!name.empty() && name.front() == '.') name.erase(name.begin());
  while (!name.empty() && !g_utf8_validate(name.data(), static_cast<gssize>(name.size()), nullptr)) {
    name.pop_back();
  }
  return name;
}

}  // namespace

Result<std::string> WithoutSecret(std::string_view mhtml, std::string_view secret) {
  InitGMime();
  const GObjectPtr<GMimeMessage> message = Parse(mhtml);
  if (!message) return Error{ErrorKind::kInvalidData, N_("the saved page is no MHTML file")};
  if (secret.empty()) return std::string(mhtml);
  Secret hidden{std::string(secret), FormsOf(secret), {std::string(secret)}};
  std::vector<std::string> charsets;
  g_mime_message_foreach(message.get(), CollectCharsets, &charsets);
  for (const std::string& charset : charsets) {
    if (auto converted = InCharset(hidden.text, charset.c_str())) {
      hidden.encodings.push_back(std::move(*converted));
    }
  }
  std::unique_ptr<GMimeFormatOptions, FormatOptionsDeleter> options(g_mime_format_options_new());
  g_mime_format_options_set_newline_format(options.get(), GMIME_NEWLINE_FORMAT_DOS);
  Walk hide{hidden, options.get(), /*change=*/true};
  WalkHeaders(GMIME_OBJECT(message.get()), hide);
  g_mime_message_foreach(message.get(), WalkPart, &hide);
  std::string kept(mhtml);
  if (hide.found) {
    GObjectPtr<GMimeStream> written(g_mime_stream_mem_new());
    if (g_mime_object_write_to_stream(GMIME_OBJECT(message.get()), options.get(),
                                      written.get()) < 0) {
      return Error{ErrorKind::kInvalidData, N_("the saved page could not be written")};
    }
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(written.get()));
    kept.assign(reinterpret_cast<const char*>(bytes->data), bytes->len);
  }
  // Read again as the browser will, every header and text decoded, with references and
  // percent-encoding read: a page that still holds the secret in any way is not kept.
  const GObjectPtr<GMimeMessage> again = Parse(kept);
  Walk look{hidden, options.get(), /*change=*/false};
  if (again) {
    WalkHeaders(GMIME_OBJECT(again.get()), look);
    g_mime_message_foreach(again.get(), WalkPart, &look);
  }
  if (!again || look.found) {
    return Error{ErrorKind::kInvalidData,
                 N_("the item's password could not be taken out of the saved page")};
  }
  return kept;
}

Result<std::filesystem::path> KeepAnswer(const std::filesystem::path& data_folder,
                                         std::string_view program, std::string_view site,
                                         std::time_t when, std::string_view mhtml) {
  const std::filesystem::path folder = data_folder / kAnswersFolderName;
  if (Status made = text::CreateFolders(folder); !made) return made.error();
  // "Program - site - 20261218-101500.mhtml", numbered when a file of that name is there.
  const std::string program_part = program.empty() ? _("no item") : NamePart(program, 80);
  const std::string stem = program_part + " - " + NamePart(site, 80) + " - " +
                           text::LocalTime(when, text::TimeFormat::kFileStamp);
  for (int number = 1; number < 1000; ++number) {
    const std::filesystem::path file =
        folder / (stem + (number > 1 ? " (" + std::to_string(number) + ")" : "") + ".mhtml");
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, error))) continue;
    if (Status written = text::WriteFileAtomically(file, mhtml); !written) return written.error();
    return file;
  }
  return Error{ErrorKind::kIo, N_("too many answers of the same second")};
}

bool IsKeptAnswer(const std::filesystem::path& data_folder, std::string_view address) {
  const std::string text(address);
  const GCharPtr path(g_filename_from_uri(text.c_str(), nullptr, nullptr));
  if (!path) return false;
  const std::filesystem::path file = std::filesystem::path(path.get()).lexically_normal();
  const std::filesystem::path folder = (data_folder / kAnswersFolderName).lexically_normal();
  return file.parent_path() == folder;
}

}  // namespace pelterra::campaign
