#include "sites/directory_cipher.h"

namespace pelterra::sites {

int EffectiveKey(int key) {
  if (key <= 0) return kDefaultKey;
  return key > 254 ? 254 : key;
}

std::string DirectoryCipher::Decode(std::string_view text, int key) const {
  const int k = EffectiveKey(key);
  std::string result;
  result.reserve(text.size());
  for (const char ch : text) {
    int v = static_cast<unsigned char>(ch) - k;
    if (v < 0) v += 255;
    result += static_cast<char>(v);
  }
  return result;
}

std::optional<std::string> EncodeDirectoryLine(std::string_view plain, int key) {
  const int k = EffectiveKey(key);
  std::string encoded;
  encoded.reserve(plain.size());
  for (const char ch : plain) {
    const int v = static_cast<unsigned char>(ch);
    if (v == 255) return std::nullopt;
    int stored = v + k;
    if (stored > 255) stored -= 255;
    if (stored == '\r' || stored == '\n') return std::nullopt;
    encoded += static_cast<char>(stored);
  }
  return encoded;
}

}  // namespace pelterra::sites
