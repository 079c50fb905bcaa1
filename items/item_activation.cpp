#include "items/item_activation.h"

namespace pelterra::items {

PasswordProblem ActivateItem(const std::filesystem::path& item_folder, std::string_view name,
                             InfoItem& active, SecretStore& store) {
  ItemRead read = ReadItemFile(item_folder, name, store);
  for (int i = 0; i < kFieldCount; ++i) {
    if (read.fields[i]) active.fields[i] = std::move(*read.fields[i]);
  }
  return read.password_problem;
}

}  // namespace pelterra::items
