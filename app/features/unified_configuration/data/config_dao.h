#pragma once

// The configuration store: one row per namespace of the device configuration document in
// `config_namespaces`, one row per top-level key in `config_items` holding the key's value as
// JSON text. The download writes a whole namespace at a time; the configuration state reads
// everything back as one parsed document, a namespace that fails to read costing only itself.

#include "app/database/executor.h"
#include "app/database/generated/tables_device.h"
#include "app/features/unified_configuration/domain/unified_configuration_document.h"

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace brelo::unified_config {

// The value of one key as the store keeps it: its compact JSON text.
struct ConfigItemValue {
    std::string valueJson;
    bool operator==(const ConfigItemValue&) const = default;
};

// The keys of one namespace with their values, in the document's order (keys are unique).
using ConfigItemMap = std::vector<std::pair<std::string, ConfigItemValue>>;

// {namespace name: {key: decoded value}} in the order the store returned the rows.
using ConfigNamespaceMap = Json;

// A stored value that is not valid JSON. The message names the namespace, the key and the
// position, never the stored text (it may hold a credential).
class ConfigStoreFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Synchronous functions run inside a job on the executor it was given (so a caller can
// combine them inside its own job); the GUI thread sends them with the database's one-line
// form. Times are µs since the epoch, UTC, given by the sender.
class ConfigDao {
public:
    ConfigDao() = delete;

    // One LEFT OUTER JOIN of namespaces and items folded into the namespace map; a
    // namespace without items is an empty object. Throws ConfigStoreFormatError for a
    // stored value that is not JSON.
    static ConfigNamespaceMap readNamespaceMap(db::Executor& executor);
    // The namespace map parsed, each namespace failing on its own.
    static ConfigLoadResult readConfiguration(db::Executor& executor);
    // In one transaction: the namespace row (created, or its `updated_at` set to now), its
    // items not in `items` deleted, each entry of `items` updated or inserted.
    static void upsertNamespace(db::Executor& executor, const ConfigItemMap& items, const std::string& namespaceName,
                                std::int64_t nowMicros);
    // In one transaction: deletes every namespace not named (its items first). An empty set
    // does nothing at all.
    static void deleteNamespacesNotIn(db::Executor& executor, const std::set<std::string>& names);

    static std::optional<std::int64_t> namespaceId(db::Executor& executor, const std::string& name);
    static std::optional<db::ConfigNamespace> findNamespace(db::Executor& executor, const std::string& name);
    static std::int64_t insertNamespace(db::Executor& executor, const std::string& name);
    static std::vector<db::ConfigItem> itemsOf(db::Executor& executor, const std::string& namespaceName);
    static std::optional<db::ConfigItem> itemOf(db::Executor& executor, const std::string& namespaceName, const std::string& key);
    static std::int64_t insertItem(db::Executor& executor, const std::string& namespaceName, const std::string& key,
                                   const std::string& valueJson);
    static std::int64_t updateItem(db::Executor& executor, const std::string& namespaceName, const std::string& key,
                                   const std::string& valueJson, std::int64_t nowMicros);
    static std::int64_t removeItem(db::Executor& executor, const std::string& namespaceName, const std::string& key);
};

}  // namespace brelo::unified_config
