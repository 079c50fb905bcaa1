/*
 * Maps item names to files in the item folder and back. ItemFilePath is the one place that picks
 * the file for a name; ItemExists and RemoveItemFile go through it, so they agree on the file even
 * when its extension is spelled in another case. Listing scans the folder itself and cuts the
 * extension off. No state is kept between calls, so each call sees the folder as it is at that
 * moment.
 */
#include "items/item_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/translation.h"
#include "text/ascii.h"
#include "text/encoding.h"
#include "text/file_io.h"

namespace pelterra::items {
namespace {

namespace fs = std::filesystem;

bool HasItemExtension(std::string_view file_name) {
  constexpr std::string_view ext = kItemFileExtension;
  // The size check comes first because the subtraction would wrap around for a name shorter than
  // the extension.
  return file_name.size() >= ext.size() &&
         text::EqualsIgnoringAsciiCase(file_name.substr(file_name.size() - ext.size()), ext);
}

// A name that stays one file name inside the folder once ".txt" is added.
bool StaysInFolder(std::string_view name) {
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool IsRegularFile(const fs::path& path) {
  // With an error code the check does not throw; a missing or unreadable path simply counts as no
  // regular file.
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

// Case-insensitive order, ties broken by the exact bytes so that the order is stable.
bool ListingOrder(const std::string& a, const std::string& b) {
  const auto lower_less = [](char x, char y) { return text::AsciiLower(x) < text::AsciiLower(y); };
  if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), lower_less)) {
    return true;
  }
  if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), lower_less)) {
    return false;
  }
  // Reached only when both names are equal apart from case: "Shop" then comes before "shop".
  return a < b;
}

}  // namespace

fs::path ItemFolder(const fs::path& data_folder) { return data_folder / kItemFolderName; }

NameProblem CheckItemName(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return NameProblem::kHasSlash;
  if (name.find('\0') != std::string_view::npos) return NameProblem::kHasNul;
  if (name == "." || name == "..") return NameProblem::kDotName;
  return NameProblem::kNone;
}

std::optional<fs::path> ItemFilePath(const fs::path& item_folder, std::string_view name) {
  if (!StaysInFolder(name)) return std::nullopt;
  const std::string exact_name = std::string(name) + kItemFileExtension;
  const fs::path exact = item_folder / exact_name;
  if (IsRegularFile(exact)) return exact;

  std::error_code error;
  std::vector<std::string> variants;
  for (fs::directory_iterator it(item_folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string file_name = it->path().filename().string();
    // Equal size leaves no room for text between name and extension: for "Shop", "Shop.TXT" has
    // the 8 bytes wanted and "Shop2.TXT" has 9. The name itself must match in case.
    if (file_name.size() == exact_name.size() && file_name.starts_with(name) &&
        HasItemExtension(file_name) && IsRegularFile(it->path())) {
      variants.push_back(file_name);
    }
  }
  if (variants.empty()) return exact;
  // Directory order is unspecified, so the smallest name in byte order is taken to give the same
  // file each time: "Shop.TXT" before "Shop.Txt".
  return item_folder / *std::min_element(variants.begin(), variants.end());
}

bool ItemExists(const fs::path& item_folder, std::string_view name) {
  const auto path = ItemFilePath(item_folder, name);
  return path && IsRegularFile(*path);
}

std::vector<std::string> ListItemNames(const fs::path& item_folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(item_folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string file_name = it->path().filename().string();
    if (!HasItemExtension(file_name) || !text::IsValidUtf8(file_name) ||
        !IsRegularFile(it->path())) {
      continue;
    }
    names.push_back(file_name.substr(0, file_name.size() - 4));
  }
  std::sort(names.begin(), names.end(), ListingOrder);
  return names;
}

Status RemoveItemFile(const fs::path& item_folder, std::string_view name) {
  const auto path = ItemFilePath(item_folder, name);
  if (!path)
    return Error{ErrorKind::kInvalidName, _("the name does not name a file in the item folder")};
  if (unlink(path->c_str()) != 0 && errno != ENOENT) return text::IoError();
  return {};
}

std::optional<std::size_t> PreselectedPosition(const std::vector<std::string>& names,
                                               std::string_view active_title) {
  if (names.empty()) return std::nullopt;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // An empty title is found at position 0 of any string, hence the separate test for empty
    // names: for "" and "Shop" it selects position 1.
    if (!names[i].empty() && names[i].find(active_title) != std::string::npos) return i;
  }
  return 0;
}

}  // namespace pelterra::items
