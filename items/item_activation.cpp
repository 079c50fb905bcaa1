/*
 * Copies the fields of an item file into the caller's active item once the read completes, and
 * reports which fields it left alone.
 */
#include "items/item_activation.h"

namespace pelterra::items {

void ActivateItem(const std::filesystem::path& item_folder, std::string_view name, InfoItem& active,
                  SecretStore& store, const Cancellation& cancellation,
                  std::function<void(Result<Activation>)> done) {
  // The callback holds `active` by reference, so the item must stay alive until the read completes
  // or is cancelled.
  ReadItemFile(item_folder, name, store, cancellation,
               [&active, done = std::move(done)](Result<ItemRead> read) {
                 if (!read) return done(read.error());
                 Activation activation;
                 activation.password_error = read->password_error;
                 for (Field field : kFields) {
                   if (auto& value = read->fields[field]) {
                     active[field] = std::move(*value);
                   } else if (!(field == Field::kPassword && activation.password_error)) {
                     // A password that could not be opened is reported through password_error
                     // alone, not as an absent field too.
                     activation.absent_fields.push_back(field);
                   }
                 }
                 done(std::move(activation));
               });
}

}  // namespace pelterra::items
