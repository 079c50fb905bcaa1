/*
 * Turns the fields of an item into the text of its file and back, and has the secret store open or
 * protect the password on the way. Reading goes from the bytes through the line rule of
 * ParseItemText and the value codec to plain values. Writing checks the name and the values,
 * obtains the stored form of the password, and only then builds the whole text and writes it in
 * one atomic step. The password bypasses the value codec in both directions. The two functions
 * that take a store report through `done`, which may run after they have returned.
 */
#include "items/item_file.h"

#include "base/translation.h"
#include "text/atomic_file.h"
#include "items/item_folder.h"
#include "items/password_vault.h"
#include "items/value_codec.h"
#include "text/encoding.h"
#include "text/file_io.h"
#include "text/lines.h"

namespace pelterra::items {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx: 0xA9 gives 0x80 and matches, while a lead byte
// such as 0xC3 gives 0xC0 and does not.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The raw text without its first and last character, or nothing when it has fewer than two.
// `raw` is valid UTF-8.
std::optional<std::string> StripOuterCharacters(const std::string& raw) {
  // Also protects the subtraction below, which would wrap around for an empty text.
  if (raw.empty()) return std::nullopt;
  std::size_t first_end = 1;
  while (first_end < raw.size() && IsContinuationByte(raw[first_end])) ++first_end;
  std::size_t last_start = raw.size() - 1;
  while (last_start > 0 && IsContinuationByte(raw[last_start])) --last_start;
  // A lone two-byte character has first_end 2 and last_start 0 and gives nothing. Two plain quotes
  // have 1 and 1, which passes and gives an empty but present value.
  if (last_start < first_end) return std::nullopt;  // a single character
  return raw.substr(first_end, last_start - first_end);
}

// A brace would make the line count as an opening or closing line when read back, and a line break
// would split the value.
bool FitsOnOneValueLine(std::string_view text) {
  return text.find_first_of("{}\r\n") == std::string_view::npos;
}

}  // namespace

std::string FormatItemText(const ByField<std::string>& stored) {
  std::string out;
  std::size_t size = 0;
  // The exact final size, so the string grows without reallocating: 6 bytes go before each text
  // and 8 after it, together kFieldFrameBytes.
  for (const std::string& text : stored.values) size += text.size() + kFieldFrameBytes;
  out.reserve(size);
  for (const std::string& text : stored.values) {
    out += "\"{\"\r\n\"";
    out += text;
    out += "\"\r\n\"}\"\r\n";
  }
  return out;
}

StoredFields ParseItemText(std::string_view bytes) {
  std::array<std::optional<std::string>, kFieldCount> raw;
  std::string buffer;
  std::size_t line_count = 0;
  std::size_t field_count = 0;
  for (const std::string& line : text::SplitLines(text::DecodeFileText(bytes))) {
    // Tested before the right brace, so a line holding both counts as an opening line.
    if (line.find('{') != std::string::npos) {
      buffer.clear();
      line_count = 0;
    } else if (line.find('}') != std::string::npos) {
      ++field_count;
      // Closing lines beyond the last field are counted but not stored, which keeps the index
      // inside the array. The buffer is copied, so a second closing line without an opening line
      // gives the next field the same text.
      if (field_count <= kFieldCount) raw[field_count - 1] = buffer;
    } else {
      ++line_count;
      // Goes by the line count and not by whether the buffer is empty: an empty first line
      // followed by "b" must give CR LF and "b", not just "b".
      if (line_count > 1) buffer += "\r\n";
      buffer += line;
    }
  }
  StoredFields fields;
  for (Field field : kFields) {
    if (const auto& text = raw[static_cast<int>(field)])
      fields[field] = StripOuterCharacters(*text);
  }
  return fields;
}

Result<ByField<std::optional<std::string>>> ReadItemValues(const std::filesystem::path& item_folder,
                                                           std::string_view name) {
  const auto path = ItemFilePath(item_folder, name);
  if (!path)
    return Error{ErrorKind::kInvalidName, _("the name does not name a file in the item folder")};
  const auto bytes = text::ReadWholeFile(*path);
  if (!bytes) return bytes.error();
  const StoredFields stored = ParseItemText(*bytes);
  ByField<std::optional<std::string>> values;
  for (Field field : kFields) {
    // An absent field stays absent instead of becoming empty, so the caller can tell the two
    // apart.
    if (!stored[field]) continue;
    values[field] = field == Field::kPassword ? *stored[field] : DecodeValue(*stored[field]);
  }
  return values;
}

void ReadItemFile(const std::filesystem::path& item_folder, std::string_view name,
                  SecretStore& store, const Cancellation& cancellation,
                  std::function<void(Result<ItemRead>)> done) {
  auto values = ReadItemValues(item_folder, name);
  if (!values) return done(values.error());
  ItemRead read;
  read.fields = std::move(*values);
  std::optional<std::string> stored = std::move(read.fields[Field::kPassword]);
  // A moved-from optional still holds a value, so it is reset to make the password absent until
  // the store has opened it.
  read.fields[Field::kPassword].reset();
  if (!stored) return done(std::move(read));
  // The callback owns everything it needs, since it may run after this function has returned. It
  // copies `stored` because the same call also passes it as an argument.
  UnprotectPassword(*stored, store, cancellation,
                    [read = std::move(read), stored = *stored,
                     done = std::move(done)](Result<std::string> plain) mutable {
                      if (plain) {
                        read.fields[Field::kPassword] = std::move(*plain);
                      } else {
                        // A password that does not open is not a failed read: the other fields are
                        // still delivered, with the reason beside them.
                        read.password_error = plain.error();
                        // A form spread over several lines is not offered for keeping, because a
                        // later write would refuse it.
                        if (FitsOnOneValueLine(stored)) read.unopened_password = std::move(stored);
                      }
                      done(std::move(read));
                    });
}

bool IsStorablePassword(std::string_view stored) {
  return stored.empty() || (IsProtected(stored) && FitsOnOneValueLine(stored));
}

namespace {

// The checks that come before any password is protected.
Status CheckItemToWrite(std::string_view name, const InfoItem& item) {
  if (CheckItemName(name) != NameProblem::kNone) {
    return Error{ErrorKind::kInvalidName, _("the title cannot name a file in the item folder")};
  }
  // One invalid value would make the whole file invalid UTF-8, and it would then be read back as
  // Windows-1252, garbling non-ASCII text in the other fields too.
  for (const std::string& value : item.fields.values) {
    if (!text::IsValidUtf8(value)) {
      return Error{ErrorKind::kInvalidData, _("a field holds text that is not valid UTF-8")};
    }
  }
  return {};
}

}  // namespace

Status WriteStoredItemFile(const std::filesystem::path& item_folder, std::string_view name,
                           const InfoItem& item, std::string_view stored_password) {
  if (Status checked = CheckItemToWrite(name, item); !checked) return checked;
  if (!IsStorablePassword(stored_password)) {
    return Error{ErrorKind::kInvalidData, _("the password is not in its protected form")};
  }
  ByField<std::string> stored;
  // Stored as given, without EncodeValue, to match ReadItemValues, which does not decode it; the
  // loop below leaves this field out for the same reason.
  stored[Field::kPassword] = std::string(stored_password);
  for (Field field : kFields) {
    if (field != Field::kPassword) stored[field] = EncodeValue(item[field]);
  }

  // An installed program's item folder is made when the first item is saved.
  if (Status made = text::CreateFolders(item_folder); !made.ok()) return made;
  // Dereferencing the path relies on the name check at the top of this function.
  return text::WriteFileAtomically(*ItemFilePath(item_folder, name), FormatItemText(stored));
}

void WriteItemFile(const std::filesystem::path& item_folder, std::string_view name,
                   const InfoItem& item, SecretStore& store, const WriteOptions& options,
                   const Cancellation& cancellation, std::function<void(Status)> done) {
  // Checked before the store is asked, so a bad title or value fails without involving it.
  // WriteStoredItemFile checks again because it can also be called directly.
  if (Status checked = CheckItemToWrite(name, item); !checked) return done(checked);
  const auto& kept = options.kept_protected_password;
  // IsStorablePassword also accepts the empty text, so IsProtected is asked as well; a kept text
  // that fails either test falls through to protecting the item's own password.
  if (kept && IsProtected(*kept) && IsStorablePassword(*kept)) {
    return done(WriteStoredItemFile(item_folder, name, item, *kept));
  }
  // The folder, the name and the item are copied into the callback, because the caller's
  // references and the string_view may be gone when the store answers.
  ProtectPassword(item[Field::kPassword], store, cancellation,
                  [item_folder, name = std::string(name), item,
                   done = std::move(done)](Result<std::string> password) {
                    if (!password) return done(password.error());
                    done(WriteStoredItemFile(item_folder, name, item, *password));
                  });
}

}  // namespace pelterra::items
