#include "items/item_activation.h"

namespace pelterra::items {

Result<Activation> ActivateItem(const std::filesystem::path& item_folder, std::string_view name,
                                InfoItem& active, SecretStore& store) {
  Result<ItemRead> read = ReadItemFile(item_folder, name, store);
  if (!read) return read.error();
  Activation activation;
  activation.password_error = read->password_error;
  for (Field field : kFields) {
    if (auto& value = read->fields[field]) {
      active[field] = std::move(*value);
    } else if (!(field == Field::Password && activation.password_error)) {
      activation.absent_fields.push_back(field);
    }
  }
  return activation;
}

}  // namespace pelterra::items
