// DirectoryCipher, the scrambler of the site directory file: each byte of a line is shifted by a
// key.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelterra::sites {

// The key with which the shipped "aff.txt" is encoded.
inline constexpr int kDirectoryKey = 73;
// The key that replaces a key of 0 (or below).
inline constexpr int kDefaultKey = 37;

class DirectoryCipher {
 public:
  // Decodes one encoded line: each byte c becomes c - key, plus 255 when that is negative.
  // A key of 0 or below takes kDefaultKey; a key above 254 acts as 254. Keeps no state.
  std::string Decode(std::string_view text, int key) const;
};

// Encodes one plain line so that Decode with the same key gives it back: each byte v is stored
// as v + key, less 255 when that exceeds 255. Nothing is returned when the line holds a byte
// that cannot be stored: 255 (no encoding decodes to it), or a byte whose encoding would be a
// CR or LF and so split the line in the file.
std::optional<std::string> EncodeDirectoryLine(std::string_view plain, int key);

// The key that Decode and EncodeDirectoryLine actually use for `key`.
int EffectiveKey(int key);

}  // namespace pelterra::sites
