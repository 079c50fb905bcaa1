/*
 * Loads and adds item keys through libsecret, answering each request at most once. A request
 * becomes a shared Operation holding two functions: one for its libsecret call, one for reporting
 * an error. Start ties the operation to its cancellations, arms its timer, then uses the open
 * service or opens one first. The service is a SecretService subclass that reports prompts through
 * the operation's GCancellable, which pauses the timer. Result, timeout and cancellation all meet
 * at the flag `over`: whichever sets it first decides the outcome, and later ones are dropped.
 */
#include "items/libsecret_store.h"
#include "items/store_errors.h"

#include <libsecret/secret.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/glib_ptr.h"
#include "base/translation.h"

namespace pelterra::items {
namespace {

// AddKey writes this attribute and KeysFound reads it. Items stored under another name would be
// skipped by KeysFound, so a change here hides the keys already kept.
constexpr char kKeyIdAttribute[] = "key-id";
// Only a label for people to read in a keyring manager; no lookup here uses it.
constexpr char kKeyLabel[] = "Pelterra item password key";

// The one schema under which the program keeps its keys.
const SecretSchema* KeySchema() {
  // The attribute list ends at the entry with the null name. With SECRET_SCHEMA_NONE the schema's
  // name takes part in matching, so renaming it would leave earlier keys unfound.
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
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};

// ---------------------------------------------------------------------------------------------
// A Secret Service proxy that tells each call when the service's prompt opens and closes, so that
// the time the user spends at the prompt does not count against the service. The call's
// GCancellable carries what to tell.

constexpr char kPromptWatchKey[] = "pelterra-prompt-watch";
using PromptWatch = std::function<void(bool prompting)>;

void TellPrompting(GCancellable* cancellable, bool prompting) {
  // A prompt may run without a cancellable, or with one that carries no watch; then there is no
  // timer to tell.
  if (!cancellable) return;
  if (auto* watch =
          static_cast<PromptWatch*>(g_object_get_data(G_OBJECT(cancellable), kPromptWatchKey))) {
    (*watch)(prompting);
  }
}

// GObject needs the parent as the first member, here and in the class struct, so that one pointer
// serves as both types.
struct WatchedService {
  SecretService parent;
};
struct WatchedServiceClass {
  SecretServiceClass parent_class;
};
// The macro defines watched_service_get_type and watched_service_parent_class, and expects the
// class_init and init functions below under exactly these names.
G_DEFINE_TYPE(WatchedService, watched_service, SECRET_TYPE_SERVICE)

struct PromptCall {
  GAsyncReadyCallback callback;
  gpointer user_data;
  GCancellable* cancellable;  // a reference, or null
};

// Ends the pause, then hands the untouched result to the callback that libsecret gave. The watch
// is told first, so the timer runs again before the callback continues the call.
void OnPromptClosed(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PromptCall> call(static_cast<PromptCall*>(data));
  TellPrompting(call->cancellable, false);
  if (call->cancellable) g_object_unref(call->cancellable);
  call->callback(source, result, call->user_data);
}

void watched_service_prompt_async(SecretService* self, SecretPrompt* prompt,
                                  const GVariantType* return_type, GCancellable* cancellable,
                                  GAsyncReadyCallback callback, gpointer user_data) {
  TellPrompting(cancellable, true);
  // The reference keeps the cancellable, and the watch attached to it, alive until OnPromptClosed
  // needs them. OnPromptClosed releases both it and this record.
  auto* call = new PromptCall{callback, user_data,
                              cancellable ? G_CANCELLABLE(g_object_ref(cancellable)) : nullptr};
  // Calls the parent class's method directly; going through the instance's own class would come
  // back to this function.
  SECRET_SERVICE_CLASS(watched_service_parent_class)
      ->prompt_async(self, prompt, return_type, cancellable, OnPromptClosed, call);
}

void watched_service_class_init(WatchedServiceClass* klass) {
  SECRET_SERVICE_CLASS(klass)->prompt_async = watched_service_prompt_async;
}

void watched_service_init(WatchedService*) {}

// ---------------------------------------------------------------------------------------------

}  // namespace

// One call to the store, from its start to its answer or until it is given up: by its caller,
// or by the store going. Its cancellation's GCancellable goes with every libsecret call it makes.
struct LibsecretStore::Operation {
  LibsecretStore* store = nullptr;
  Cancellation cancellation;
  // GLib source id of the running timer, or 0 when none runs.
  guint timer = 0;
  bool over = false;  // answered, timed out or given up
  // What the call does once the service is open.
  std::function<void(SecretService*)> with_service;
  // Answers the call with an error.
  std::function<void(Error)> fail;

  ~Operation() { StopTimer(); }

  // The caller must hold a shared_ptr to the operation: removing the source deletes the one it
  // carries, and if that were the last, the operation would be gone before `timer` is cleared.
  void StopTimer() {
    if (timer) g_source_remove(timer);
    timer = 0;
  }

  // True once, for the step that answers the call.
  bool Answering() {
    // For example, when the timer fires at 15 s and the service's result arrives at 16 s, the
    // timeout has set `over` and the late result gets false.
    if (over) return false;
    over = true;
    StopTimer();
    return true;
  }

  void StartTimer(const std::shared_ptr<Operation>& self);
};

namespace {

using Held = std::shared_ptr<LibsecretStore::Operation>;

gboolean OnNoAnswer(gpointer data) {
  LibsecretStore::Operation& operation = **static_cast<Held*>(data);
  // Returning G_SOURCE_REMOVE ends this source, so the id is cleared first to keep StopTimer from
  // removing it too.
  operation.timer = 0;
  if (operation.Answering()) {
    // Cancelled only after Answering: the cancel handler set in Start marks the operation over,
    // and in the other order the timeout would go unreported.
    operation.cancellation.Cancel();
    // Whole seconds, rounded down: 15000 ms gives 15, and 1500 ms gives 1.
    const long seconds = static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(operation.store->answer_time()).count());
    // TRANSLATORS: %1 is a number of seconds; the English says "seconds" whatever the number.
    const char* no_answer = TranslateCount("the secret store did not answer within %1 seconds",
                                           "the secret store did not answer within %1 seconds",
                                           static_cast<unsigned long>(seconds));
    operation.fail({kNoSecretStore, Compose(no_answer, {std::to_string(seconds)})});
  }
  return G_SOURCE_REMOVE;
}

}  // namespace

// Each start grants the full time anew. With 15 s allowed, a prompt that opens after 10 s and
// closes a minute later leaves the service another 15 s, not 5. An operation already over gets no
// timer, since its prompt may close after it was given up.
void LibsecretStore::Operation::StartTimer(const Held& self) {
  StopTimer();
  if (over) return;
  timer = g_timeout_add_full(G_PRIORITY_DEFAULT,
                             static_cast<guint>(store->answer_time().count()), OnNoAnswer,
                             new Held(self), [](gpointer data) { delete static_cast<Held*>(data); });
}

namespace {

// The error for a failed call. A collection that stayed locked is told as such; any other
// failure drops the service, so that the next call opens it afresh (it may have restarted).
Error StoreError(LibsecretStore::Operation& operation, const GError* error) {
  // Here the service did answer, so it is kept for the next call.
  if (error && g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)) {
    return {kStoreLocked, error->message};
  }
  operation.store->ForgetService();
  return {kNoSecretStore, error ? error->message : _("the secret store refused")};
}

}  // namespace

void LibsecretStore::Start(const std::shared_ptr<Operation>& operation,
                           const Cancellation& caller) {
  // Set before the timer is armed, since StartTimer and OnNoAnswer read the answer time through
  // it.
  operation->store = this;
  operation->cancellation = lifetime_.get().Child();
  caller.OnCancel([cancellation = operation->cancellation] { cancellation.Cancel(); });
  // The operation owns its cancellation, and the watch below hangs on that cancellation's
  // GCancellable. A shared_ptr in the watch would close a circle and keep the operation alive for
  // good.
  const std::weak_ptr<Operation> weak = operation;
  operation->cancellation.OnCancel([weak] {
    if (const auto held = weak.lock()) {
      // Marks the call over without calling `fail`: a cancelled call gets no answer at all.
      held->over = true;
      held->StopTimer();
    }
  });
  g_object_set_data_full(G_OBJECT(operation->cancellation.gio()), kPromptWatchKey,
                         new PromptWatch([weak](bool prompting) {
                           const auto held = weak.lock();
                           if (!held) return;
                           if (prompting) {
                             held->StopTimer();
                           } else {
                             held->StartTimer(held);
                           }
                         }),
                         [](gpointer watch) { delete static_cast<PromptWatch*>(watch); });
  // One timer covers opening and the call that follows. If opening takes 9 of 15 s without a
  // prompt, 6 s remain for the search or the store.
  operation->StartTimer(operation);
  if (operation->over) return;
  if (service_) {
    operation->with_service(service_.get());
    return;
  }
  const auto [callback, data] = AsyncAnswer(
      operation->cancellation, [this, operation](GObject*, GAsyncResult* result) {
        GError* raw_error = nullptr;
        GObjectPtr<SecretService> service(secret_service_open_finish(result, &raw_error));
        GErrorPtr error(raw_error);
        // Two calls made before any service is open each open their own; the first to finish is
        // kept for later calls, and the other serves its own call only.
        if (service && !service_) service_.reset(SECRET_SERVICE(g_object_ref(service.get())));
        if (operation->over) return;
        if (!service) {
          if (operation->Answering()) operation->fail(StoreError(*operation, error.get()));
          return;
        }
        operation->with_service(service.get());
      });
  secret_service_open(watched_service_get_type(), nullptr, SECRET_SERVICE_OPEN_SESSION,
                      operation->cancellation.gio(), callback, data);
}

namespace {

// The keys that a search found, or why there are none.
Result<std::vector<StoredKey>> KeysFound(GList* found) {
  std::vector<StoredKey> keys;
  bool stayed_locked = false;
  // An empty list gives an empty result, which is a success and not an error.
  for (GList* node = found; node; node = node->next) {
    auto* item = SECRET_ITEM(node->data);
    if (secret_item_get_locked(item)) {
      stayed_locked = true;  // the unlock prompt was dismissed, or could not be shown
      continue;
    }
    // `id` points into this table and `text` into `value`, so both owners must live until
    // push_back has made its copies.
    std::unique_ptr<GHashTable, GHashTableUnref> attributes(secret_item_get_attributes(item));
    const auto* id =
        static_cast<const char*>(g_hash_table_lookup(attributes.get(), kKeyIdAttribute));
    std::unique_ptr<SecretValue, ValueUnref> value(secret_item_get_secret(item));
    const char* text = value ? secret_value_get_text(value.get()) : nullptr;
    // Items without the id attribute or without a text secret are passed over silently.
    if (id && text) keys.push_back({id, text});
  }
  // One locked item fails the whole load, even if others were read, so the caller does not mistake
  // a part of the keys for all of them.
  if (stayed_locked) return Error{kStoreLocked, _("the keyring stayed locked")};
  // Ids compare as text, so "k10" comes before "k2".
  std::sort(keys.begin(), keys.end(),
            [](const StoredKey& a, const StoredKey& b) { return a.id < b.id; });
  return keys;
}

}  // namespace

LibsecretStore::LibsecretStore(std::chrono::milliseconds answer_time)
    : answer_time_(answer_time) {}

// Members go in reverse order of declaration, so `lifetime_` goes first, while the service and the
// answer time still exist.
LibsecretStore::~LibsecretStore() = default;

void LibsecretStore::LoadKeys(const Cancellation& cancellation, KeysDone done) {
  // Already cancelled: return with no answer, as for a cancellation under way.
  if (cancellation.cancelled()) return;
  auto operation = std::make_shared<Operation>();
  operation->fail = [done](Error error) { done(std::move(error)); };
  // The function is stored inside the operation, so a shared_ptr capture would make the operation
  // own itself. The lock below takes a real reference for as long as the libsecret call is
  // pending.
  operation->with_service = [raw = operation.get(), weak = std::weak_ptr(operation),
                             done](SecretService* service) {
    // An empty table sets no condition on attributes, so the schema alone selects the items.
    std::unique_ptr<GHashTable, GHashTableUnref> any(g_hash_table_new(g_str_hash, g_str_equal));
    const auto [callback, data] =
        AsyncAnswer(raw->cancellation, [held = weak.lock(), done](GObject* source,
                                                                   GAsyncResult* result) {
          GError* raw_error = nullptr;
          std::unique_ptr<GList, GObjectListFree> found(
              secret_service_search_finish(SECRET_SERVICE(source), result, &raw_error));
          GErrorPtr error(raw_error);
          // Checked before the error is looked at: a timeout also cancels the search, and that
          // late failure must not reach StoreError and drop the service.
          if (!held->Answering()) return;
          if (error) return done(StoreError(*held, error.get()));
          done(KeysFound(found.get()));
        });
    // Without SECRET_SEARCH_ALL at most one item would come back; SECRET_SEARCH_LOAD_SECRETS
    // fetches the values that KeysFound reads.
    secret_service_search(service, KeySchema(), any.get(),
                          static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK |
                                                         SECRET_SEARCH_LOAD_SECRETS),
                          raw->cancellation.gio(), callback, data);
  };
  Start(operation, cancellation);
}

void LibsecretStore::AddKey(const StoredKey& key, const Cancellation& cancellation,
                            StatusDone done) {
  if (cancellation.cancelled()) return;
  auto operation = std::make_shared<Operation>();
  operation->fail = [done](Error error) { done(std::move(error)); };
  // `key` is captured by copy because opening the service may finish long after AddKey has
  // returned.
  operation->with_service = [raw = operation.get(), weak = std::weak_ptr(operation), key,
                             done](SecretService* service) {
    std::unique_ptr<GHashTable, GHashTableUnref> attributes(
        g_hash_table_new(g_str_hash, g_str_equal));
    // The table has no free functions and only borrows these strings; the constant and the
    // captured key both outlast it.
    g_hash_table_insert(attributes.get(), const_cast<char*>(kKeyIdAttribute),
                        const_cast<char*>(key.id.c_str()));
    // A length of -1 means up to the terminating zero. The text/plain type is what lets
    // secret_value_get_text return the secret in KeysFound.
    std::unique_ptr<SecretValue, ValueUnref> value(
        secret_value_new(key.secret.c_str(), -1, "text/plain"));
    const auto [callback, data] =
        AsyncAnswer(raw->cancellation, [held = weak.lock(), done](GObject* source,
                                                                   GAsyncResult* result) {
          GError* raw_error = nullptr;
          const bool stored =
              secret_service_store_finish(SECRET_SERVICE(source), result, &raw_error);
          GErrorPtr error(raw_error);
          if (!held->Answering()) return;
          if (!stored) return done(StoreError(*held, error.get()));
          done(Status());
        });
    // An item in the collection with the same attributes is updated, so adding an id again
    // replaces its secret.
    secret_service_store(service, KeySchema(), attributes.get(), SECRET_COLLECTION_DEFAULT,
                         kKeyLabel, value.get(), raw->cancellation.gio(), callback, data);
  };
  Start(operation, cancellation);
}

}  // namespace pelterra::items
