// The item folder "Info" in the user's data folder (beside a portable program): one file per
// item, named after the item's title with ".txt".
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace pelterra::items {

inline constexpr char kItemFolderName[] = "Info";
inline constexpr char kItemFileExtension[] = ".txt";

// `data_folder`/Info. Writing the first item creates it (WriteItemFile).
std::filesystem::path ItemFolder(const std::filesystem::path& data_folder);

// Why a title cannot name an item file inside the item folder.
enum class NameProblem {
  kNone,
  kHasSlash,  // "/" would lead into another folder
  kHasNul,    // a file name cannot hold NUL
  kDotName,   // exactly "." or ".."
};

// Whether `name` can be used as an item name. The empty title is a valid name (file ".txt").
NameProblem CheckItemName(std::string_view name);

// The file that holds the item `name`: "<name>.txt" when it exists; otherwise an existing file
// "<name>" plus an extension that matches ".txt" without regard to case ("<name>.TXT"), since
// the listing shows such files under the same name; otherwise "<name>.txt", where a new item
// of that name goes. `name` is taken literally: no character acts as a pattern. Nothing when
// the name holds "/" or NUL, which would lead out of the folder.
std::optional<std::filesystem::path> ItemFilePath(const std::filesystem::path& item_folder,
                                                  std::string_view name);

// Whether an item file of that name exists.
bool ItemExists(const std::filesystem::path& item_folder, std::string_view name);

// The item names of the folder: every regular file whose name ends in ".txt" in any case, the
// name being the file name without its last four characters, sorted without regard to case.
// All files are listed, however many. File names that are not valid UTF-8 are left out (they
// could not be shown). An empty list when the folder is missing or cannot be read.
std::vector<std::string> ListItemNames(const std::filesystem::path& item_folder);

// Removes exactly the file of the item `name` (ItemFilePath). A file that is already gone is no
// error; a kInvalidName or kIo error when the file is still there.
Status RemoveItemFile(const std::filesystem::path& item_folder, std::string_view name);

// The position to preselect when the Items dialog opens: the first name that contains
// `active_title` (exact characters); an empty title is found in every name that is not itself
// empty. Position 0 when none does; nothing for an empty list.
std::optional<std::size_t> PreselectedPosition(const std::vector<std::string>& names,
                                               std::string_view active_title);

}  // namespace pelterra::items
