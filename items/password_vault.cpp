/*
 * Turns a plain password into marked base64 text and back, with keys fetched from the secret store
 * through callbacks. Protecting runs load, then add and load again when no key is usable, and
 * seals with the key that comes out; unprotecting checks the text first, then tries the loaded
 * keys until one authenticates. Results and errors go to `done`, which may run before the call
 * returns or much later. A pending protection holds the store by reference, so the store must
 * outlive it.
 */
#include "items/password_vault.h"
#include "items/store_errors.h"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "base/translation.h"

namespace pelterra::items {
namespace {

using Bytes = std::vector<unsigned char>;

// sodium_init gives 0 on first success and 1 when already started, so both count as ready. The
// static runs it once; a failure is remembered for the life of the process.
bool SodiumReady() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::string ToBase64(const Bytes& bytes) {
  // The encoded length counts the terminating NUL: 47 bytes need 64 characters, so 65 are
  // allocated and the last is cut off below.
  std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.size() - 1);  // the encoder's terminating NUL
  return text;
}

std::optional<Bytes> FromBase64(std::string_view text) {
  // An upper bound, with 3 spare bytes for a length that is no multiple of 4: 64 characters
  // reserve 51 bytes for at most 48 decoded.
  Bytes bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // Given an end pointer, the decoder stops at a foreign character and still reports success, so
  // the end must be compared too. "!!!" decodes to zero bytes with the end at its start, and is
  // refused here.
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
  // secretbox reads exactly this many bytes from the pointer it is given, so a key of another
  // length must not get through.
  if (!bytes || bytes->size() != crypto_secretbox_KEYBYTES) return std::nullopt;
  return bytes;
}

// Eight random bytes become 16 hex digits. Random ids mean that a later key can sort before an
// older one and take over new passwords.
std::string RandomKeyId() {
  unsigned char raw[8];
  randombytes_buf(raw, sizeof raw);
  char hex[2 * sizeof raw + 1];
  sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
  return hex;
}

// The first usable key, in id order, or nothing.
std::optional<Bytes> FirstUsableKey(const std::vector<StoredKey>& keys) {
  // Takes the order as it comes: the smallest id wins because LoadKeys sorts.
  for (const StoredKey& key : keys) {
    if (auto bytes = KeyBytes(key)) return bytes;
  }
  return std::nullopt;
}

using KeyDone = std::function<void(Result<Bytes>)>;

// The key that encrypts: the first usable one, in id order, creating one when there is none.
void EncryptionKey(SecretStore& store, const Cancellation& cancellation, KeyDone done) {
  store.LoadKeys(cancellation, [&store, cancellation,
                                done = std::move(done)](Result<std::vector<StoredKey>> keys) {
    // A failed load must not pass for an empty store, or a key would be added needlessly.
    if (!keys) return done(keys.error());
    if (auto usable = FirstUsableKey(*keys)) return done(std::move(*usable));
    Bytes fresh(crypto_secretbox_KEYBYTES);
    randombytes_buf(fresh.data(), fresh.size());
    const StoredKey key{RandomKeyId(), ToBase64(fresh)};
    sodium_memzero(fresh.data(), fresh.size());
    store.AddKey(key, cancellation, [&store, cancellation, done](Status added) {
      if (!added) return done(added.error());
      // Read back rather than use the new key directly: another program may have added its own
      // at the same time, and both must settle on the same one.
      store.LoadKeys(cancellation, [done](Result<std::vector<StoredKey>> read_back) {
        if (!read_back) return done(read_back.error());
        if (auto usable = FirstUsableKey(*read_back)) return done(std::move(*usable));
        // Reported rather than retried, so one call adds at most one key.
        done(Error{kNoSecretStore, _("the secret store holds no usable key")});
      });
    });
  });
}

}  // namespace

// Looks at the mark alone; damaged text behind it still counts as protected and fails in
// UnprotectPassword.
bool IsProtected(std::string_view stored) { return stored.starts_with(kProtectedMark); }

void ProtectPassword(std::string plain, SecretStore& store, const Cancellation& cancellation,
                     TextDone done) {
  if (plain.empty()) return done(std::string());
  if (!SodiumReady()) {
    return done(Error{kNoSecretStore, _("the encryption library could not start")});
  }
  EncryptionKey(
      store, cancellation,
      [plain = std::move(plain), done = std::move(done)](Result<Bytes> key) mutable {
        if (!key) return done(key.error());
        // Nonce, authentication tag and ciphertext in one buffer: "hunter2" takes 24 + 16 + 7 = 47
        // bytes. UnprotectPassword splits it at the same offsets.
        Bytes sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
        unsigned char* nonce = sealed.data();
        randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(sealed.data() + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                              nonce, key->data());
        sodium_memzero(key->data(), key->size());
        sodium_memzero(plain.data(), plain.size());
        done(std::string(kProtectedMark) + ToBase64(sealed));
      });
}

void UnprotectPassword(std::string stored, SecretStore& store, const Cancellation& cancellation,
                       TextDone done) {
  if (!IsProtected(stored)) return done(std::move(stored));
  // Built once, so that damaged text, a missing key and a library that did not start all give the
  // same error.
  const Error undecryptable{kUndecryptable, _("no key in the secret store opens it")};
  if (!SodiumReady()) return done(undecryptable);
  auto sealed = FromBase64(std::string_view(stored).substr(kProtectedMark.size()));
  // Below 40 bytes the unsigned subtractions further down would wrap around. Exactly 40 is an
  // empty message and passes.
  if (!sealed || sealed->size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
    return done(undecryptable);
  }
  store.LoadKeys(cancellation, [sealed = std::move(*sealed), undecryptable,
                                done = std::move(done)](Result<std::vector<StoredKey>> keys) {
    if (!keys) return done(keys.error());
    const unsigned char* nonce = sealed.data();
    const unsigned char* box = nonce + crypto_secretbox_NONCEBYTES;
    const std::size_t box_size = sealed.size() - crypto_secretbox_NONCEBYTES;
    // For 47 sealed bytes the box is 23, which leaves 7 of plain text.
    Bytes plain(box_size - crypto_secretbox_MACBYTES);
    for (const StoredKey& key : *keys) {
      auto bytes = KeyBytes(key);
      if (!bytes) continue;
      // The tag is verified before anything is decrypted, so a wrong key just fails and the next
      // one can reuse the buffer.
      const bool opened =
          crypto_secretbox_open_easy(plain.data(), box, box_size, nonce, bytes->data()) == 0;
      sodium_memzero(bytes->data(), bytes->size());
      if (opened) {
        std::string password(plain.begin(), plain.end());
        sodium_memzero(plain.data(), plain.size());
        return done(std::move(password));
      }
    }
    // Reached with no keys at all as well as when none fits.
    done(undecryptable);
  });
}

}  // namespace pelterra::items
