// Item activation: the chosen item's fields become the active item, whose slots the auto-fill
// engine writes into web pages.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "items/info_item.h"
#include "items/item_file.h"
#include "items/secret_store.h"

namespace pelterra::items {

// What an activation could not take from the item, so that the caller can tell the user.
struct Activation {
  std::vector<Field> absent_fields;     // fields the file lacks: their slots keep their text
  std::optional<Error> password_error;  // the stored password could not be opened
};

// Reads the item `name` from `item_folder` and copies each present field into its slot of
// `active`; a slot whose field is absent keeps its text. When the file cannot be read no slot
// changes and the error is returned. Completes as the secret store does (secret_store.h), and
// the slots change only then: a cancelled activation changes none.
void ActivateItem(const std::filesystem::path& item_folder, std::string_view name, InfoItem& active,
                  SecretStore& store, const Cancellation& cancellation,
                  std::function<void(Result<Activation>)> done);

}  // namespace pelterra::items
