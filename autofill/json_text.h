// The JSON the fill exchanges with its page scripts: arrays of strings and of counts. Page data
// and item values travel as JSON text read with JSON.parse, which never runs code.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelterra::autofill {

// `text` as a JSON string literal, quotes included. Bytes that are not valid UTF-8 become U+FFFD,
// so the result is always valid UTF-8.
std::string JsonString(std::string_view text);

// `texts` as a JSON array of strings.
std::string JsonStringArray(const std::vector<std::string>& texts);

// A JSON array of strings, as JSON.stringify writes it, decoded to UTF-8; lone surrogates become
// U+FFFD. nullopt when `json` is anything else, cut short or malformed.
std::optional<std::vector<std::string>> ParseJsonStringArray(std::string_view json);

}  // namespace pelterra::autofill
