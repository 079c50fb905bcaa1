// The program's texts in the user's language, through gettext. Every text that the user sees is
// written in English in the code, marked _("...") where it is used or N_("...") where it is only
// stored, and looked up in the catalogue "pelterra" where it is shown; a text that the catalogue
// lacks shows in English. po/ holds the catalogues; xgettext finds the marks.
#pragma once

#include <libintl.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace pelterra {

// The catalogue's name, as installed: LOCALE/LANGUAGE/LC_MESSAGES/pelterra.mo.
inline constexpr char kTextDomain[] = "pelterra";

// `english` in the user's language.
inline const char* Translate(const char* english) { return dgettext(kTextDomain, english); }

// The form of `english` (one) or `english_plural` (other numbers) that `count` takes in the
// user's language.
inline const char* TranslateCount(const char* english, const char* english_plural,
                                  unsigned long count) {
  return dngettext(kTextDomain, english, english_plural, count);
}

// `pattern` with %1, %2 ... %9 replaced by `values`, in order. A translation may move them, so a
// sentence is translated whole rather than in pieces. "%%" gives "%"; a mark with no value stays.
inline std::string Compose(std::string_view pattern,
                           std::initializer_list<std::string_view> values) {
  std::string text;
  text.reserve(pattern.size());
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const char c = pattern[at];
    if (c == '%' && at + 1 < pattern.size()) {
      const char next = pattern[at + 1];
      if (next == '%') {
        text += '%';
        ++at;
        continue;
      }
      const std::size_t index = static_cast<std::size_t>(next - '1');
      if (next >= '1' && next <= '9' && index < values.size()) {
        text += *(values.begin() + index);
        ++at;
        continue;
      }
    }
    text += c;
  }
  return text;
}

// `items` as a list in a sentence of the user's language: "A", "A and B", "A, B and C".
inline std::string JoinList(const std::vector<std::string>& items) {
  std::string text = items.empty() ? std::string() : items.front();
  for (std::size_t i = 1; i < items.size(); ++i) {
    // TRANSLATORS: joins the items of a list before its last one: %1 is what comes before, %2 the
    // item.
    const char* between = dgettext(kTextDomain, "%1, %2");
    // TRANSLATORS: joins the last item of a list: %1 is what comes before, %2 the last item.
    const char* last = dgettext(kTextDomain, "%1 and %2");
    text = Compose(i + 1 == items.size() ? last : between, {text, items[i]});
  }
  return text;
}

}  // namespace pelterra

#define _(english) ::pelterra::Translate(english)
#define N_(english) english
