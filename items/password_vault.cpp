#include "items/password_vault.h"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace pelterra::items {
namespace {

using Bytes = std::vector<unsigned char>;

bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string ToBase64(const Bytes& bytes) {
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the encoder's terminating NUL
  return text;
}

std::optional<Bytes> FromBase64(std::string_view text) {
  Bytes bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                        &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// The key's bytes from its stored text, or nothing when the text is not a key of ours.
std::optional<Bytes> KeyBytes(const StoredKey& key) {
  auto bytes = FromBase64(key.secret);
  if (!bytes || bytes->size() != crypto_secretbox_KEYBYTES) return std::nullopt;
  return bytes;
}

std::string RandomKeyId() {
  unsigned char raw[8];
  randombytes_buf(raw, sizeof raw);
  char hex[2 * sizeof raw + 1];
  sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
  return hex;
}

// The key that encrypts: the first usable one, in id order, creating one when there is none.
Result<Bytes> EncryptionKey(SecretStore& store) {
  auto keys = store.LoadKeys();
  if (!keys) return keys.error();
  for (int attempt = 0; attempt < 2; ++attempt) {
    for (const StoredKey& key : *keys) {
      if (auto bytes = KeyBytes(key)) return std::move(*bytes);
    }
    if (attempt > 0) break;
    Bytes fresh(crypto_secretbox_KEYBYTES);
    randombytes_buf(fresh.data(), fresh.size());
    const Status added = store.AddKey({RandomKeyId(), ToBase64(fresh)});
    sodium_memzero(fresh.data(), fresh.size());
    if (!added) return added.error();
    // Read back rather than use the new key directly: another program may have added its own
    // at the same time, and both must settle on the same one.
    keys = store.LoadKeys();
    if (!keys) return keys.error();
  }
  return Error{ErrorKind::kNoSecretStore, "the secret store holds no usable key"};
}

}  // namespace

bool IsProtected(std::string_view stored) { return stored.starts_with(kProtectedMark); }

Result<std::string> ProtectPassword(std::string_view plain, SecretStore& store) {
  if (plain.empty()) return std::string();
  if (!SodiumReady()) {
    return Error{ErrorKind::kNoSecretStore, "the encryption library could not start"};
  }
  auto key = EncryptionKey(store);
  if (!key) return key.error();

  Bytes sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
  unsigned char* nonce = sealed.data();
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                        key->data());
  sodium_memzero(key->data(), key->size());
  return std::string(kProtectedMark) + ToBase64(sealed);
}

Result<std::string> UnprotectPassword(std::string_view stored, SecretStore& store) {
  if (!IsProtected(stored)) return std::string(stored);
  const Error undecryptable{ErrorKind::kUndecryptable, "no key in the secret store opens it"};
  if (!SodiumReady()) return undecryptable;
  const auto sealed = FromBase64(stored.substr(kProtectedMark.size()));
  if (!sealed || sealed->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    return undecryptable;
  }
  const auto keys = store.LoadKeys();
  if (!keys) return keys.error();
  const unsigned char* nonce = sealed->data();
  const unsigned char* box = nonce + crypto_secretbox_NONCEBYTES;
  const std::size_t box_size = sealed->size() - crypto_secretbox_NONCEBYTES;
  Bytes plain(box_size - crypto_secretbox_MACBYTES);
  for (const StoredKey& key : *keys) {
    auto bytes = KeyBytes(key);
    if (!bytes) continue;
    const bool opened =
        crypto_secretbox_open_easy(plain.data(), box, box_size, nonce, bytes->data()) == 0;
    sodium_memzero(bytes->data(), bytes->size());
    if (opened) {
      std::string password(plain.begin(), plain.end());
      sodium_memzero(plain.data(), plain.size());
      return password;
    }
  }
  return undecryptable;
}

}  // namespace pelterra::items
