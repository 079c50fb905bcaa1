#include "items/libsecret_store.h"

#include <libsecret/secret.h>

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

struct ErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct ListFree {
  void operator()(GList* l) const { g_list_free_full(l, g_object_unref); }
};
struct HashTableUnref {
  void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
struct ValueUnref {
  void operator()(SecretValue* v) const { secret_value_unref(v); }
};

void Report(std::string* error, const GError* gerror, const char* fallback) {
  if (error) *error = gerror ? gerror->message : fallback;
}

}  // namespace

std::optional<std::vector<StoredKey>> LibsecretStore::LoadKeys(std::string* error) {
  GError* raw_error = nullptr;
  std::unique_ptr<GList, ListFree> found(secret_password_search_sync(
      KeySchema(),
      static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK |
                                     SECRET_SEARCH_LOAD_SECRETS),
      nullptr, &raw_error, nullptr));
  std::unique_ptr<GError, ErrorFree> gerror(raw_error);
  if (gerror) {
    Report(error, gerror.get(), "");
    return std::nullopt;
  }

  std::vector<StoredKey> keys;
  for (GList* node = found.get(); node; node = node->next) {
    auto* item = static_cast<SecretRetrievable*>(node->data);
    std::unique_ptr<GHashTable, HashTableUnref> attributes(secret_retrievable_get_attributes(item));
    const auto* id =
        static_cast<const char*>(g_hash_table_lookup(attributes.get(), kKeyIdAttribute));
    GError* retrieve_error = nullptr;
    std::unique_ptr<SecretValue, ValueUnref> value(
        secret_retrievable_retrieve_secret_sync(item, nullptr, &retrieve_error));
    std::unique_ptr<GError, ErrorFree> retrieve_gerror(retrieve_error);
    if (retrieve_gerror) {
      Report(error, retrieve_gerror.get(), "");
      return std::nullopt;
    }
    if (!id || !value) continue;
    const char* text = secret_value_get_text(value.get());
    if (!text) continue;
    keys.push_back({id, text});
  }
  std::sort(keys.begin(), keys.end(),
            [](const StoredKey& a, const StoredKey& b) { return a.id < b.id; });
  return keys;
}

bool LibsecretStore::AddKey(const StoredKey& key, std::string* error) {
  GError* raw_error = nullptr;
  const bool stored = secret_password_store_sync(
      KeySchema(), SECRET_COLLECTION_DEFAULT, "Pelterra item password key", key.secret.c_str(),
      nullptr, &raw_error, kKeyIdAttribute, key.id.c_str(), nullptr);
  std::unique_ptr<GError, ErrorFree> gerror(raw_error);
  if (!stored) {
    Report(error, gerror.get(), "the secret store refused the key");
    return false;
  }
  return true;
}

}  // namespace pelterra::items
