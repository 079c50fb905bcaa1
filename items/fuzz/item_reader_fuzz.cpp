// libFuzzer target for the item reader: any bytes read without a crash, and whatever a file
// yields is written and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "items/item_file.h"
#include "items/password_vault.h"
#include "items/value_codec.h"
#include "tests/support/items_now.h"
#include "tests/support/memory_secret_store.h"

namespace {

using namespace pelterra::items;

// One store serves all inputs of the run; it is created at the first call and its contents carry
// over from one input to the next.
pelterra::test_support::MemorySecretStore& Store() {
  static pelterra::test_support::MemorySecretStore store;
  return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const StoredFields stored = ParseItemText(bytes);

  ByField<std::string> values;
  ByField<std::string> encoded;
  for (Field field : kFields) {
    // A missing field leaves its empty string in both arrays and still has to read back as empty
    // below.
    if (!stored[field]) continue;
    if (field == Field::kPassword) {
      using pelterra::test_support::ProtectNow;
      using pelterra::test_support::UnprotectNow;
      const pelterra::Result<std::string> plain = UnprotectNow(*stored[field], Store());
      // Arbitrary bytes may well fail to open, which is accepted; a password that does open must
      // survive being protected and opened again.
      if (plain) {
        const pelterra::Result<std::string> sealed = ProtectNow(*plain, Store());
        if (!sealed || !(UnprotectNow(*sealed, Store()) == *plain)) std::abort();
      }
      continue;
    }
    values[field] = DecodeValue(*stored[field]);
    encoded[field] = EncodeValue(values[field]);
  }

  // The password's slot is still empty here, as it was checked on its own above.
  const StoredFields again = ParseItemText(FormatItemText(encoded));
  for (Field field : kFields) {
    if (field == Field::kPassword) continue;
    // Compares decoded values rather than file text, so the input may spell a value differently
    // from what EncodeValue writes.
    if (!again[field] || DecodeValue(*again[field]) != values[field]) std::abort();
  }
  return 0;
}
