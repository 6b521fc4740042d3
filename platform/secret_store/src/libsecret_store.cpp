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
constexpr const char* kSchemaKey = "xdg:schema";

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

const char* attribute(GHashTable* table, const char* key) {
  return static_cast<const char*>(g_hash_table_lookup(table, key));
}

// True for an item whose attributes are exactly what this backend stores.
bool is_own_item(SecretItem* item, const Attributes& wanted) {
  HashTablePtr attrs(secret_item_get_attributes(item));
  if (!attrs || g_hash_table_size(attrs.get()) != 3) return false;
  const char* service = attribute(attrs.get(), kServiceKey);
  const char* user = attribute(attrs.get(), kUserKey);
  const char* schema = attribute(attrs.get(), kSchemaKey);
  return service && user && schema && wanted.service() == service && wanted.user() == user &&
         std::string_view(schema) == kSchemaName;
}

class LibsecretStore final : public SecretStore {
 public:
  Lookup lookup(std::string_view service, std::string_view user) override {
    std::lock_guard guard(mutex_);
    Attributes attrs(service, user);
    std::string failure;
    ItemListPtr items = search(attrs, SECRET_SEARCH_LOAD_SECRETS, failure);
    if (!failure.empty()) return {Lookup::Kind::failed, failure};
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
    ValuePtr value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    std::string label_text(label);
    GError* raw = nullptr;
    const gboolean stored =
        secret_service_store_sync(svc.get(), credential_schema(), attrs.get(), SECRET_COLLECTION_DEFAULT,
                                  label_text.c_str(), value.get(), nullptr, &raw);
    ErrorPtr error(raw);
    if (!stored) return {message_of(error, "the credential could not be stored")};
    // The store replaces only an item with the very same attributes. Items
    // of the same credential that other programs wrote with other attributes
    // would shadow the new secret, so they go.
    std::string failure;
    ItemListPtr items = search(attrs, SECRET_SEARCH_NONE, failure);
    if (!failure.empty()) return {failure};
    for (GList* l = items.get(); l; l = l->next) {
      auto* item = static_cast<SecretItem*>(l->data);
      if (is_own_item(item, attrs)) continue;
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
    const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK | extra);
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
    if (!deleted) return {message_of(error, "the credential could not be deleted")};
    return {};
  }

  // libsecret's shared service proxy and its session are not meant for
  // concurrent use from several threads; one call at a time.
  std::mutex mutex_;
  std::string connect_error_;
};

}  // namespace

std::shared_ptr<SecretStore> system_secret_store() {
  static const std::shared_ptr<SecretStore> store = std::make_shared<LibsecretStore>();
  return store;
}

}  // namespace platform::secret_store
