// The protected form of an item's password.
//
// A password is encrypted with libsodium's crypto_secretbox (XSalsa20-Poly1305) under a fresh
// random nonce, with a random 32-byte key that lives only in the user's secret store. The
// protected form is the mark kProtectedMark followed by the standard base64 of the nonce and
// the ciphertext: no brace, no CR and no LF, so it fits on one value line of an item file.
//
// The store may hold several keys (two programs that created one at the same time each keep
// theirs). New passwords are encrypted with the key of the smallest id, so every program
// settles on the same one, and a protected password opens with whichever stored key
// authenticates it.
//
// A stored value without the mark is the plain password itself, as the original platform's
// files hold it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "items/secret_store.h"

namespace pelterra::items {

// Starts with the value codec's escape character, which neither a value the program writes nor
// a file from the original platform holds unescaped (value_codec.h).
inline constexpr std::string_view kProtectedMark = "\xEF\xB7\x90secretbox1:";

bool IsProtected(std::string_view stored);

using TextDone = std::function<void(Result<std::string>)>;

// The protected form of `plain`. An empty password is stored as the empty text and needs no
// store. Creates the key on first need. Fails with the store's error, without writing the
// password anywhere, when the store cannot serve. Completes as the store does (secret_store.h):
// before returning when no store is needed.
void ProtectPassword(std::string plain, SecretStore& store, const Cancellation& cancellation,
                     TextDone done);

// The plain password for a stored value: the value itself when it is not protected (no store is
// needed then), else its decryption. A kUndecryptable error when no stored key opens it (another
// user's, or a lost key), the store's error when the store cannot serve. Never yields bytes of a
// failed decryption. Completes as ProtectPassword does.
void UnprotectPassword(std::string stored, SecretStore& store, const Cancellation& cancellation,
                       TextDone done);

}  // namespace pelterra::items
