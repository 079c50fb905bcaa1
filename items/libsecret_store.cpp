#include "items/libsecret_store.h"

#include <libsecret/secret.h>

#include "base/glib_ptr.h"

#include <algorithm>
#include <memory>

namespace pelterra::items {
namespace {

constexpr char kKeyIdAttribute[] = "key-id";

// The one schema under which the program keeps its keys.
const SecretSchema* KeySchema() {
  static const SecretSchema schema = {"org.pelterra.ItemPasswordKey",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {kKeyIdAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

struct ValueUnref {
  void operator()(SecretValue* v) const { secret_value_unref(v); }
};

Error StoreError(const GError* gerror, const char* fallback) {
  return {ErrorKind::kNoSecretStore, gerror ? gerror->message : fallback};
}

}  // namespace

Result<std::vector<StoredKey>> LibsecretStore::LoadKeys() {
  GError* raw_error = nullptr;
  std::unique_ptr<GList, GObjectListFree> found(secret_password_search_sync(
      KeySchema(),
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK |
                                     SECRET_SEARCH_LOAD_SECRETS),
      nullptr, &raw_error, nullptr));
  GErrorPtr gerror(raw_error);
  if (gerror) return StoreError(gerror.get(), "");

  std::vector<StoredKey> keys;
  for (GList* node = found.get(); node; node = node->next) {
    auto* item = static_cast<SecretRetrievable*>(node->data);
    std::unique_ptr<GHashTable, GHashTableUnref> attributes(
        secret_retrievable_get_attributes(item));
    const auto* id =
        static_cast<const char*>(g_hash_table_lookup(attributes.get(), kKeyIdAttribute));
    GError* retrieve_error = nullptr;
    std::unique_ptr<SecretValue, ValueUnref> value(
        secret_retrievable_retrieve_secret_sync(item, nullptr, &retrieve_error));
    GErrorPtr retrieve_gerror(retrieve_error);
    if (retrieve_gerror) return StoreError(retrieve_gerror.get(), "");
    if (!id || !value) continue;
    const char* text = secret_value_get_text(value.get());
    if (!text) continue;
    keys.push_back({id, text});
  }
  std::sort(keys.begin(), keys.end(),
            [](const StoredKey& a, const StoredKey& b) { return a.id < b.id; });
  return keys;
}

Status LibsecretStore::AddKey(const StoredKey& key) {
  GError* raw_error = nullptr;
  const bool stored = secret_password_store_sync(
      KeySchema(), SECRET_COLLECTION_DEFAULT, "Pelterra item password key", key.secret.c_str(),
      nullptr, &raw_error, kKeyIdAttribute, key.id.c_str(), nullptr);
  GErrorPtr gerror(raw_error);
  if (!stored) return StoreError(gerror.get(), "the secret store refused the key");
  return {};
}

}  // namespace pelterra::items
