#pragma once

// The configuration store: one row per namespace of the device configuration document in
// `config_namespaces`, one row per top-level key in `config_items` holding the key's value as
// JSON text. The download writes a whole namespace at a time; the configuration state reads
// everything back as one parsed document, a namespace that fails to read costing only itself.
//
// Every operation has a synchronous core that takes the executor of a database job (so a
// caller can combine them inside its own job) and an awaitable wrapper for the GUI thread.

#include "app/database/database.h"
#include "app/database/generated/tables_device.h"
#include "app/features/unified_configuration/domain/unified_configuration_document.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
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

class ConfigDaoContract {
public:
    virtual ~ConfigDaoContract() = default;

    // Reads the whole store and parses it; see ConfigDao::readConfiguration.
    virtual QCoro::Task<ConfigLoadResult> getConfiguration() = 0;
    // In one transaction: the namespace row (created, or its `updated_at` set to now), its
    // items not in `items` deleted, each entry of `items` updated or inserted.
    virtual QCoro::Task<void> upsertConfiguration(ConfigItemMap items, std::string namespaceName) = 0;
    // In one transaction: deletes every namespace not named (its items first). An empty set
    // does nothing at all.
    virtual QCoro::Task<void> deleteNamespacesNotIn(std::set<std::string> names) = 0;

    virtual QCoro::Task<std::optional<db::ConfigNamespace>> getConfigNamespace(std::string name) = 0;
    virtual QCoro::Task<std::int64_t> createConfigNamespace(std::string name) = 0;
    virtual QCoro::Task<std::vector<db::ConfigItem>> getConfigItems(std::string namespaceName) = 0;
    virtual QCoro::Task<std::optional<db::ConfigItem>> getConfigItemsByKey(std::string namespaceName, std::string key) = 0;
    virtual QCoro::Task<std::int64_t> createConfigItem(std::string namespaceName, std::string key,
                                                       std::string valueJson) = 0;
    virtual QCoro::Task<std::int64_t> editConfigItem(std::string namespaceName, std::string key,
                                                     std::string valueJson) = 0;
    virtual QCoro::Task<std::int64_t> deleteConfigItem(std::string namespaceName, std::string key) = 0;
};

class ConfigDao final : public ConfigDaoContract {
public:
    // `nowMicros` gives the current UTC time for `updated_at`; it is read on the calling
    // thread before a job is sent.
    explicit ConfigDao(std::shared_ptr<db::Database> database, std::function<std::int64_t()> nowMicros = {});

    QCoro::Task<ConfigLoadResult> getConfiguration() override;
    QCoro::Task<void> upsertConfiguration(ConfigItemMap items, std::string namespaceName) override;
    QCoro::Task<void> deleteNamespacesNotIn(std::set<std::string> names) override;
    QCoro::Task<std::optional<db::ConfigNamespace>> getConfigNamespace(std::string name) override;
    QCoro::Task<std::int64_t> createConfigNamespace(std::string name) override;
    QCoro::Task<std::vector<db::ConfigItem>> getConfigItems(std::string namespaceName) override;
    QCoro::Task<std::optional<db::ConfigItem>> getConfigItemsByKey(std::string namespaceName, std::string key) override;
    QCoro::Task<std::int64_t> createConfigItem(std::string namespaceName, std::string key, std::string valueJson) override;
    QCoro::Task<std::int64_t> editConfigItem(std::string namespaceName, std::string key, std::string valueJson) override;
    QCoro::Task<std::int64_t> deleteConfigItem(std::string namespaceName, std::string key) override;

    // ---- synchronous cores (database thread) -------------------------------------------

    // One LEFT OUTER JOIN of namespaces and items folded into the namespace map; a
    // namespace without items is an empty object. Throws ConfigStoreFormatError for a
    // stored value that is not JSON.
    static ConfigNamespaceMap readNamespaceMap(db::Executor& executor);
    // The namespace map parsed, each namespace failing on its own.
    static ConfigLoadResult readConfiguration(db::Executor& executor);
    static void upsertNamespace(db::Executor& executor, const ConfigItemMap& items, const std::string& namespaceName,
                                std::int64_t nowMicros);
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

private:
    std::shared_ptr<db::Database> _db;
    std::function<std::int64_t()> _now;
};

}  // namespace brelo::unified_config
