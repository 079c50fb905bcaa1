// Item files: the 19 fields of an information item as text, written and read back.
//
// Layout: for each field in order, an opening line `"{"`, the value between two quotes, and a
// closing line `"}"`, every line ending in CR LF; a multi-line value spans several physical
// lines. The file is UTF-8 without a byte-order mark; a file that is not valid UTF-8 is read as
// Windows-1252, as the original platform wrote it. Braces and lone CRs inside values are carried
// by the value codec (value_codec.h); the password is stored in its protected form
// (password_vault.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "items/info_item.h"
#include "items/secret_store.h"

namespace pelterra::items {

// The 19 field texts as they stand between the quotes of an item file (values encoded, the
// password in its stored form), each present or absent.
using StoredFields = ByField<std::optional<std::string>>;

// Around each value the file holds its opening line, the value's two quotes and its closing
// line: 14 bytes, so that an item of 19 empty fields takes 266.
inline constexpr std::size_t kFieldFrameBytes = 14;
inline constexpr std::size_t kEmptyItemFileBytes = kFieldCount * kFieldFrameBytes;

// The file's bytes for 19 stored texts. Each text must hold no brace and no lone CR.
std::string FormatItemText(const ByField<std::string>& stored);

// The reading rule over a file's bytes. Lines end at CR LF or a lone CR. A line holding a left
// brace anywhere is an opening line: it empties the buffer and restarts the line count. Else a
// line holding a right brace is a closing line: the buffer becomes the raw text of the next
// field number (only 1 to 19 are kept), and stays as it is. Any other line is appended to the
// buffer, after CR LF unless it is the first since the last opening line. A raw text of at least
// two characters gives the text without its first and last character; a shorter one, or a field
// that no closing line reached, is absent. Characters are counted as Unicode characters of the
// decoded text, so a hand-made file loses whole characters, never parts of one.
StoredFields ParseItemText(std::string_view bytes);

// The values of the item `name` in `item_folder` (the file ItemFilePath names) as its file holds
// them, read without the secret store: each present field decoded, the password in its stored
// form (protected, or plain as the original platform wrote it). An error when the file cannot be
// read (kIo) or the name names no file in the folder (kInvalidName).
Result<ByField<std::optional<std::string>>> ReadItemValues(const std::filesystem::path& item_folder,
                                                           std::string_view name);

struct ItemRead {
  // The password in plain form; absent when its protected form could not be opened.
  ByField<std::optional<std::string>> fields;
  // Why the stored password could not be opened (kUndecryptable, or the secret store's error),
  // so that the caller can tell the user.
  std::optional<Error> password_error;
  // The stored protected password that could not be opened, so that a rewrite that leaves the
  // password alone can keep it (WriteOptions).
  std::optional<std::string> unopened_password;
};

// Reads the item and opens its password with the secret store. Errors as for ReadItemValues.
// Completes as the store does (secret_store.h): before returning when the item holds no
// protected password.
void ReadItemFile(const std::filesystem::path& item_folder, std::string_view name,
                  SecretStore& store, const Cancellation& cancellation,
                  std::function<void(Result<ItemRead>)> done);

struct WriteOptions {
  // Written as field 18 as it is, in place of the item's Password: a protected password read
  // earlier (ItemRead::unopened_password, or the stored form of a password left alone). Ignored
  // unless it is in protected form and holds no brace, CR or LF.
  std::optional<std::string> kept_protected_password;
};

// Whether `stored` can be written as an item's stored password: the empty text, or a protected
// form on one line.
bool IsStorablePassword(std::string_view stored);

// Writes the item as the file of `name` in `item_folder` with `stored_password` as its field 18,
// in place of the item's Password; needs no secret store. Creates the folder (and any missing
// folder above it) when it does not exist, and replaces an existing file atomically: on any
// failure the old file is left as it was. Errors: kInvalidName (CheckItemName), kInvalidData (a
// value that is not UTF-8, or a stored password that IsStorablePassword refuses, so that no
// password is ever written in the clear), kIo.
Status WriteStoredItemFile(const std::filesystem::path& item_folder, std::string_view name,
                           const InfoItem& item, std::string_view stored_password);

// Protects the item's password (or keeps options.kept_protected_password) and writes the item as
// WriteStoredItemFile does. Errors as for WriteStoredItemFile, and the secret store's error when
// a password was to be protected and the store cannot serve; nothing is written then. Completes
// as the store does: before returning when no password needs protecting. A cancelled write
// writes nothing.
void WriteItemFile(const std::filesystem::path& item_folder, std::string_view name,
                   const InfoItem& item, SecretStore& store, const WriteOptions& options,
                   const Cancellation& cancellation, std::function<void(Status)> done);

}  // namespace pelterra::items
