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

// Reads the item `name` from `item_folder` (the file ItemFilePath names). An error when the file
// cannot be read (kIo) or the name names no file in the folder (kInvalidName).
Result<ItemRead> ReadItemFile(const std::filesystem::path& item_folder, std::string_view name,
                              SecretStore& store);

struct WriteOptions {
  // Written as field 18 as it is, in place of the item's Password: a protected password read
  // earlier that could not be opened (ItemRead::unopened_password). Ignored unless it is in
  // protected form and holds no brace, CR or LF.
  std::optional<std::string> kept_protected_password;
};

// Writes the item as the file of `name` in `item_folder`, creating the folder (and any missing
// folder above it) when it does not exist, and replacing an existing file atomically:
// on any failure the old file is left as it was and no password is ever written in the clear.
// Errors: kInvalidName (CheckItemName), kInvalidData (a value that is not UTF-8), the secret
// store's error when a password was to be protected and the store cannot serve, kIo.
Status WriteItemFile(const std::filesystem::path& item_folder, std::string_view name,
                     const InfoItem& item, SecretStore& store, const WriteOptions& options = {});

}  // namespace pelterra::items
