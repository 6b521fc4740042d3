// The Secret Service backend. A credential is one item with the attributes
// "service" and "username". Items are matched on those two attributes only:
// libsecret adds an "xdg:schema" attribute to what it stores through a
// schema, while other programs (secret-tool, other languages' bindings) may
// store the same credential without it, and both must be found.
#include <libsecret/secret.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/secret_store/secret_store.hpp"

namespace platform::secret_store {
namespace {

constexpr const char* kSchemaName = "ir.pelko.desktop.signin";
constexpr const char* kServiceKey = "service";
constexpr const char* kUserKey = "username";

struct GObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
struct GErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
struct HashTableUnref {
  void operator()(GHashTable* t) const { g_hash_table_unref(t); }
};
struct SecretValueUnref {
  void operator()(SecretValue* v) const { secret_value_unref(v); }
};
struct ItemListFree {
  void operator()(GList* l) const { g_list_free_full(l, g_object_unref); }
};

using ServicePtr = std::unique_ptr<SecretService, GObjectUnref>;
using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using HashTablePtr = std::unique_ptr<GHashTable, HashTableUnref>;
using ValuePtr = std::unique_ptr<SecretValue, SecretValueUnref>;
using ItemListPtr = std::unique_ptr<GList, ItemListFree>;

// DONT_MATCH_NAME: searches ignore "xdg:schema", so items stored without a
// schema (or through another schema) with the same two attributes match.
const SecretSchema* credential_schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = kSchemaName;
    s.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    s.attributes[0] = {kServiceKey, SECRET_SCHEMA_ATTRIBUTE_STRING};
    s.attributes[1] = {kUserKey, SECRET_SCHEMA_ATTRIBUTE_STRING};
    return s;
  }();
  return &schema;
}

std::string message_of(const ErrorPtr& error, const char* fallback) {
  if (error && error->message && *error->message) return error->message;
  return fallback;
}

// The strings outlive the table: it borrows them.
class Attributes {
 public:
  Attributes(std::string_view service, std::string_view user)
      : service_(service), user_(user), table_(g_hash_table_new(g_str_hash, g_str_equal)) {
    g_hash_table_insert(table_.get(), const_cast<char*>(kServiceKey), service_.data());
    g_hash_table_insert(table_.get(), const_cast<char*>(kUserKey), user_.data());
  }
  GHashTable* get() const { return table_.get(); }
  const std::string& service() const { return service_; }
  const std::string& user() const { return user_; }

 private:
  std::string service_;
  std::string user_;
  HashTablePtr table_;
};

using CollectionPtr = std::unique_ptr<SecretCollection, GObjectUnref>;
using ItemPtr = std::unique_ptr<SecretItem, GObjectUnref>;

constexpr const char* kLockedText = "the keyring that holds the credential is locked";

bool any_locked(GList* items) {
  for (GList* l = items; l; l = l->next) {
    if (secret_item_get_locked(static_cast<SecretItem*>(l->data))) return true;
  }
  return false;
}

// Why none of these calls sets SECRET_SEARCH_UNLOCK or lets libsecret unlock
// on its own: an unlock raises the desktop's prompt and waits for the user,
// and a caller on the main thread or under the device lock must not wait for
// a person. Only unlock() asks.
class LibsecretStore final : public SecretStore {
 public:
  Lookup lookup(std::string_view service, std::string_view user) override {
    std::lock_guard guard(mutex_);
    Attributes attrs(service, user);
    std::string failure;
    ItemListPtr items = search(attrs, SECRET_SEARCH_LOAD_SECRETS, failure);
    if (!failure.empty()) return {Lookup::Kind::failed, failure};
    // A locked copy may be the newest one; what it holds is not known.
    if (any_locked(items.get())) return {Lookup::Kind::locked, kLockedText};
    // Several items can match when programs stored the credential under
    // different extra attributes; the one written last is the current one.
    SecretItem* newest = nullptr;
    for (GList* l = items.get(); l; l = l->next) {
      auto* item = static_cast<SecretItem*>(l->data);
      if (!newest || secret_item_get_modified(item) > secret_item_get_modified(newest)) newest = item;
    }
    if (!newest) return {Lookup::Kind::missing, {}};
    ValuePtr value(secret_item_get_secret(newest));
    if (!value) return {Lookup::Kind::failed, "the credential's secret could not be read"};
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    if (!g_utf8_validate(bytes, static_cast<gssize>(length), nullptr)) {
      return {Lookup::Kind::failed, "the credential's secret is not valid UTF-8 text"};
    }
    return {Lookup::Kind::found, std::string(bytes, length)};
  }

  Outcome store(std::string_view service, std::string_view user, std::string_view label,
                std::string_view secret) override {
    std::lock_guard guard(mutex_);
    Attributes attrs(service, user);
    ServicePtr svc = connect();
    if (!svc) return {connect_error_};
    GError* raw = nullptr;
    CollectionPtr collection(secret_collection_for_alias_sync(svc.get(), SECRET_COLLECTION_DEFAULT,
                                                              SECRET_COLLECTION_NONE, nullptr, &raw));
    ErrorPtr error(raw);
    if (!collection) return {message_of(error, "the credential store has no default keyring")};
    if (secret_collection_get_locked(collection.get())) return {kLockedText, true};
    ValuePtr value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    std::string label_text(label);
    raw = nullptr;
    ItemPtr created(secret_item_create_sync(collection.get(), credential_schema(), attrs.get(),
                                            label_text.c_str(), value.get(), SECRET_ITEM_CREATE_REPLACE,
                                            nullptr, &raw));
    error.reset(raw);
    if (!created) return {message_of(error, "the credential could not be stored")};
    // Every other item of the credential would shadow the new secret: those
    // that other programs wrote with other attributes, and those of the same
    // attributes in other collections (a replace stays inside one).
    const char* created_path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(created.get()));
    std::string failure;
    ItemListPtr items = search(attrs, SECRET_SEARCH_NONE, failure);
    if (!failure.empty()) return {failure};
    for (GList* l = items.get(); l; l = l->next) {
      auto* item = static_cast<SecretItem*>(l->data);
      if (g_strcmp0(g_dbus_proxy_get_object_path(G_DBUS_PROXY(item)), created_path) == 0) continue;
      if (auto outcome = delete_item(item); !outcome) return outcome;
    }
    return {};
  }

  Outcome remove(std::string_view service, std::string_view user) override {
    std::lock_guard guard(mutex_);
    Attributes attrs(service, user);
    std::string failure;
    ItemListPtr items = search(attrs, SECRET_SEARCH_NONE, failure);
    if (!failure.empty()) return {failure};
    for (GList* l = items.get(); l; l = l->next) {
      if (auto outcome = delete_item(static_cast<SecretItem*>(l->data)); !outcome) return outcome;
    }
    return {};
  }

  Unlock unlock(std::string_view service, std::string_view user) override {
    ServicePtr svc;
    ItemListPtr items;
    CollectionPtr collection;
    {
      // Only the look-up of what is locked runs under the mutex; the unlock
      // itself may wait for the user, and the other calls go on meanwhile.
      std::lock_guard guard(mutex_);
      Attributes attrs(service, user);
      svc = connect();
      if (!svc) return Unlock::unavailable;
      std::string failure;
      items = search(attrs, SECRET_SEARCH_NONE, failure);
      if (!failure.empty()) return Unlock::unavailable;
      collection.reset(secret_collection_for_alias_sync(svc.get(), SECRET_COLLECTION_DEFAULT,
                                                        SECRET_COLLECTION_NONE, nullptr, nullptr));
    }
    GList* locked = nullptr;
    for (GList* l = items.get(); l; l = l->next) {
      if (secret_item_get_locked(static_cast<SecretItem*>(l->data))) locked = g_list_prepend(locked, l->data);
    }
    if (collection && secret_collection_get_locked(collection.get()))
      locked = g_list_prepend(locked, collection.get());
    if (!locked) return Unlock::open;
    GList* unlocked = nullptr;
    const guint wanted = g_list_length(locked);
    const gint count = secret_service_unlock_sync(svc.get(), locked, nullptr, &unlocked, nullptr);
    g_list_free(locked);
    g_list_free_full(unlocked, g_object_unref);
    return count >= 0 && static_cast<guint>(count) == wanted ? Unlock::open : Unlock::locked;
  }

 private:
  ServicePtr connect() {
    GError* raw = nullptr;
    ServicePtr svc(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw));
    ErrorPtr error(raw);
    connect_error_ = svc ? std::string() : message_of(error, "the Secret Service is not available");
    return svc;
  }

  ItemListPtr search(const Attributes& attrs, SecretSearchFlags extra, std::string& failure) {
    ServicePtr svc = connect();
    if (!svc) {
      failure = connect_error_;
      return nullptr;
    }
    GError* raw = nullptr;
    const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | extra);
    ItemListPtr items(
        secret_service_search_sync(svc.get(), credential_schema(), attrs.get(), flags, nullptr, &raw));
    ErrorPtr error(raw);
    if (error) failure = message_of(error, "the Secret Service search failed");
    return items;
  }

  static Outcome delete_item(SecretItem* item) {
    GError* raw = nullptr;
    const gboolean deleted = secret_item_delete_sync(item, nullptr, &raw);
    ErrorPtr error(raw);
    if (!deleted)
      return {message_of(error, "the credential could not be deleted"), secret_item_get_locked(item) != 0};
    return {};
  }

  // Calls that only talk to the service take turns: libsecret's shared
  // session is set up on first use. No call holds this while it waits for
  // the user.
  std::mutex mutex_;
  std::string connect_error_;
};

}  // namespace

std::shared_ptr<SecretStore> system_secret_store() {
  static const std::shared_ptr<SecretStore> store = std::make_shared<LibsecretStore>();
  return store;
}

}  // namespace platform::secret_store
