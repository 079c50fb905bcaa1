#include "items/item_file.h"

#include "items/atomic_file.h"
#include "items/item_folder.h"
#include "items/password_vault.h"
#include "items/value_codec.h"
#include "text/encoding.h"
#include "text/file_io.h"
#include "text/lines.h"

namespace pelterra::items {
namespace {

constexpr int kPasswordIndex = static_cast<int>(Field::Password);

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The raw text without its first and last character, or nothing when it has fewer than two.
// `raw` is valid UTF-8.
std::optional<std::string> StripOuterCharacters(const std::string& raw) {
  if (raw.empty()) return std::nullopt;
  std::size_t first_end = 1;
  while (first_end < raw.size() && IsContinuationByte(raw[first_end])) ++first_end;
  std::size_t last_start = raw.size() - 1;
  while (last_start > 0 && IsContinuationByte(raw[last_start])) --last_start;
  if (last_start < first_end) return std::nullopt;  // a single character
  return raw.substr(first_end, last_start - first_end);
}

bool FitsOnOneValueLine(std::string_view text) {
  return text.find_first_of("{}\r\n") == std::string_view::npos;
}

}  // namespace

std::string FormatItemText(const std::array<std::string, kFieldCount>& stored) {
  std::string out;
  std::size_t size = 0;
  for (const std::string& text : stored) size += text.size() + 14;
  out.reserve(size);
  for (const std::string& text : stored) {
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
    if (line.find('{') != std::string::npos) {
      buffer.clear();
      line_count = 0;
    } else if (line.find('}') != std::string::npos) {
      ++field_count;
      if (field_count <= kFieldCount) raw[field_count - 1] = buffer;
    } else {
      ++line_count;
      if (line_count > 1) buffer += "\r\n";
      buffer += line;
    }
  }
  StoredFields fields;
  for (int i = 0; i < kFieldCount; ++i) {
    if (raw[i]) fields[i] = StripOuterCharacters(*raw[i]);
  }
  return fields;
}

ItemRead ReadItemFile(const std::filesystem::path& item_folder, std::string_view name,
                      SecretStore& store) {
  ItemRead read;
  const auto path = ItemFilePath(item_folder, name);
  if (!path) return read;
  const auto bytes = text::ReadWholeFile(*path);
  if (!bytes) return read;
  const StoredFields stored = ParseItemText(*bytes);
  for (int i = 0; i < kFieldCount; ++i) {
    if (stored[i] && i != kPasswordIndex) read.fields[i] = DecodeValue(*stored[i]);
  }
  if (const auto& password = stored[kPasswordIndex]) {
    UnprotectResult plain = UnprotectPassword(*password, store);
    switch (plain.status) {
      case UnprotectStatus::kPlain:
      case UnprotectStatus::kDecrypted:
        read.fields[kPasswordIndex] = std::move(plain.password);
        break;
      case UnprotectStatus::kUndecryptable:
        read.password_problem = PasswordProblem::kUndecryptable;
        break;
      case UnprotectStatus::kStoreUnavailable:
        read.password_problem = PasswordProblem::kStoreUnavailable;
        break;
    }
    if (read.password_problem != PasswordProblem::kNone && FitsOnOneValueLine(*password)) {
      read.unopened_password = *password;
    }
  }
  return read;
}

WriteResult WriteItemFile(const std::filesystem::path& item_folder, std::string_view name,
                          const InfoItem& item, SecretStore& store, const WriteOptions& options) {
  if (CheckItemName(name) != NameProblem::kNone) return {WriteStatus::kInvalidName, {}};
  for (const std::string& value : item.fields) {
    if (!text::IsValidUtf8(value)) {
      return {WriteStatus::kCannotWrite, "a field holds text that is not valid UTF-8"};
    }
  }

  std::array<std::string, kFieldCount> stored;
  const auto& kept = options.kept_protected_password;
  if (kept && IsProtected(*kept) && FitsOnOneValueLine(*kept)) {
    stored[kPasswordIndex] = *kept;
  } else {
    ProtectResult password = ProtectPassword(item[Field::Password], store);
    if (!password.ok) return {WriteStatus::kNoSecretStore, std::move(password.error)};
    stored[kPasswordIndex] = std::move(password.protected_text);
  }
  for (int i = 0; i < kFieldCount; ++i) {
    if (i != kPasswordIndex) stored[i] = EncodeValue(item.fields[i]);
  }

  const auto path = ItemFilePath(item_folder, name);
  if (auto error = WriteFileAtomically(*path, FormatItemText(stored))) {
    return {WriteStatus::kCannotWrite, std::move(*error)};
  }
  return {};
}

}  // namespace pelterra::items
