// Item activation: the chosen item's fields become the active item, whose slots the auto-fill
// engine writes into web pages.
#pragma once

#include <filesystem>
#include <string_view>

#include "items/info_item.h"
#include "items/item_file.h"
#include "items/secret_store.h"

namespace pelterra::items {

// Reads the item `name` from `item_folder` and copies each present field into its slot of
// `active`; a slot whose field is absent keeps its text. A file that cannot be opened changes no
// slot. Returns what kept the password from being read, if anything, so that the caller can
// tell the user.
PasswordProblem ActivateItem(const std::filesystem::path& item_folder, std::string_view name,
                             InfoItem& active, SecretStore& store);

}  // namespace pelterra::items
