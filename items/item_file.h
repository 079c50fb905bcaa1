// Item files: the 19 fields of an information item as text, written and read back.
//
// Layout: for each field in order, an opening line `"{"`, the value between two quotes, and a
// closing line `"}"`, every line ending in CR LF; a multi-line value spans several physical
// lines. The file is UTF-8 without a byte-order mark; a file that is not valid UTF-8 is read as
// Windows-1252, as the original platform wrote it. Braces and lone CRs inside values are carried
// by the value codec (value_codec.h); the password is stored in its protected form
// (password_vault.h).
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "items/info_item.h"
#include "items/secret_store.h"

namespace pelterra::items {

// The 19 field texts as they stand between the quotes of an item file (values encoded, the
// password in its stored form), each present or absent.
using StoredFields = std::array<std::optional<std::string>, kFieldCount>;

// The file's bytes for 19 stored texts. Each text must hold no brace and no lone CR.
std::string FormatItemText(const std::array<std::string, kFieldCount>& stored);

// The reading rule over a file's bytes. Lines end at CR LF or a lone CR. A line holding a left
// brace anywhere is an opening line: it empties the buffer and restarts the line count. Else a
// line holding a right brace is a closing line: the buffer becomes the raw text of the next
// field number (only 1 to 19 are kept), and stays as it is. Any other line is appended to the
// buffer, after CR LF unless it is the first since the last opening line. A raw text of at least
// two characters gives the text without its first and last character; a shorter one, or a field
// that no closing line reached, is absent. Characters are counted as Unicode characters of the
// decoded text, so a hand-made file loses whole characters, never parts of one.
StoredFields ParseItemText(std::string_view bytes);

enum class PasswordProblem {
  kNone,
  kUndecryptable,    // protected, but no key in the user's store opens it
  kStoreUnavailable  // protected, and the secret store cannot be reached
};

struct ItemRead {
  // Field 18 in plain form; absent when its protected form could not be opened.
  std::array<std::optional<std::string>, kFieldCount> fields;
  PasswordProblem password_problem = PasswordProblem::kNone;
  // The stored protected password that could not be opened, so that a rewrite that leaves the
  // password alone can keep it (WriteOptions).
  std::optional<std::string> unopened_password;
};

// Reads the item `name` from `item_folder` (the file ItemFilePath names). A file that cannot
// be opened, or a name that names no file in the folder, gives 19 absent fields.
ItemRead ReadItemFile(const std::filesystem::path& item_folder, std::string_view name,
                      SecretStore& store);

enum class WriteStatus {
  kWritten,
  kInvalidName,    // the title cannot name a file in the item folder (CheckItemName)
  kNoSecretStore,  // a password was to be protected and the secret store cannot be reached
  kCannotWrite     // the file could not be written; `detail` says why
};

struct WriteResult {
  WriteStatus status = WriteStatus::kWritten;
  std::string detail;
  bool ok() const { return status == WriteStatus::kWritten; }
};

struct WriteOptions {
  // Written as field 18 as it is, in place of the item's Password: a protected password read
  // earlier that could not be opened (ItemRead::unopened_password). Ignored unless it is in
  // protected form and holds no brace, CR or LF.
  std::optional<std::string> kept_protected_password;
};

// Writes the item as the file of `name` in `item_folder`, replacing an existing one atomically:
// on any failure the old file is left as it was and no password is ever written in the clear.
// Values must be UTF-8.
WriteResult WriteItemFile(const std::filesystem::path& item_folder, std::string_view name,
                          const InfoItem& item, SecretStore& store,
                          const WriteOptions& options = {});

}  // namespace pelterra::items
