// libFuzzer target for the item reader: any bytes read without a crash, and whatever a file
// yields is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "items/item_file.h"
#include "items/password_vault.h"
#include "items/testing/memory_secret_store.h"
#include "items/value_codec.h"

namespace {

using namespace pelterra::items;

pelterra::testing::MemorySecretStore& Store() {
  static pelterra::testing::MemorySecretStore store;
  return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const StoredFields stored = ParseItemText(bytes);

  std::array<std::string, kFieldCount> values;
  std::array<std::string, kFieldCount> encoded;
  for (int i = 0; i < kFieldCount; ++i) {
    if (!stored[i]) continue;
    if (i == static_cast<int>(Field::Password)) {
      const UnprotectResult plain = UnprotectPassword(*stored[i], Store());
      if (plain.status == UnprotectStatus::kPlain || plain.status == UnprotectStatus::kDecrypted) {
        const ProtectResult sealed = ProtectPassword(plain.password, Store());
        if (!sealed.ok ||
            UnprotectPassword(sealed.protected_text, Store()).password != plain.password) {
          std::abort();
        }
      }
      continue;
    }
    values[i] = DecodeValue(*stored[i]);
    encoded[i] = EncodeValue(values[i]);
  }

  const StoredFields again = ParseItemText(FormatItemText(encoded));
  for (int i = 0; i < kFieldCount; ++i) {
    if (i == static_cast<int>(Field::Password)) continue;
    if (!again[i] || DecodeValue(*again[i]) != values[i]) std::abort();
  }
  return 0;
}
