#include "app/features/unified_configuration/data/config_dao.h"

#include "app/database/table.h"

#include <fmt/format.h>

#include <algorithm>

namespace brelo::unified_config {

ConfigNamespaceMap ConfigDao::readNamespaceMap(db::Executor& executor) {
    const db::Rows rows = executor.runSelect(
        "SELECT n.\"name\" AS ns_name, i.\"key\" AS item_key, i.\"value_json\" AS item_value "
        "FROM \"config_namespaces\" n LEFT OUTER JOIN \"config_items\" i ON i.\"namespace_id\" = n.\"id\"",
        {});
    ConfigNamespaceMap map = ConfigNamespaceMap::object();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const db::RowView row(rows, r);
        const std::string name = db::readText(row["ns_name"]);
        auto& keys = map[name];
        if (keys.is_null()) keys = ConfigNamespaceMap::object();
        if (db::isNull(row["item_key"])) continue;  // a namespace without items
        const std::string key = db::readText(row["item_key"]);
        const std::string text = db::readText(row["item_value"]);
        try {
            keys[key] = ConfigNamespaceMap::parse(text);
        } catch (const nlohmann::json::parse_error& e) {
            throw ConfigStoreFormatError(fmt::format(
                "FormatException: the stored value of \"{}\" in namespace \"{}\" is not valid JSON (at byte {})",
                key, name, e.byte));
        }
    }
    return map;
}

ConfigLoadResult ConfigDao::readConfiguration(db::Executor& executor) {
    return readConfigurationDocument(readNamespaceMap(executor));
}

std::optional<db::ConfigNamespace> ConfigDao::findNamespace(db::Executor& executor, const std::string& name) {
    auto rows = db::select<db::ConfigNamespacesTable>(executor, "\"name\" = ?", {name});
    if (rows.size() > 1) {
        throw std::runtime_error(fmt::format("Expected at most one configuration namespace named \"{}\", found {}",
                                             name, rows.size()));
    }
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

std::optional<std::int64_t> ConfigDao::namespaceId(db::Executor& executor, const std::string& name) {
    const auto found = findNamespace(executor, name);
    if (!found) return std::nullopt;
    return found->id;
}

std::int64_t ConfigDao::insertNamespace(db::Executor& executor, const std::string& name) {
    return db::insert(executor, db::ConfigNamespacesCompanion::insert(name));
}

std::vector<db::ConfigItem> ConfigDao::itemsOf(db::Executor& executor, const std::string& namespaceName) {
    const auto id = namespaceId(executor, namespaceName);
    if (!id) return {};
    return db::select<db::ConfigItemsTable>(executor, "\"namespace_id\" = ?", {*id});
}

std::optional<db::ConfigItem> ConfigDao::itemOf(db::Executor& executor, const std::string& namespaceName, const std::string& key) {
    const auto id = namespaceId(executor, namespaceName);
    if (!id) return std::nullopt;
    auto rows = db::select<db::ConfigItemsTable>(executor, "\"namespace_id\" = ? AND \"key\" = ?", {*id, key});
    if (rows.empty()) return std::nullopt;
    return std::move(rows.front());
}

std::int64_t ConfigDao::insertItem(db::Executor& executor, const std::string& namespaceName, const std::string& key,
                                   const std::string& valueJson) {
    auto id = namespaceId(executor, namespaceName);
    if (!id) {
        const std::int64_t inserted = insertNamespace(executor, namespaceName);
        id = namespaceId(executor, namespaceName);
        if (!id) id = inserted;
    }
    return db::insert(executor, db::ConfigItemsCompanion::insert(*id, key, valueJson));
}

std::int64_t ConfigDao::updateItem(db::Executor& executor, const std::string& namespaceName, const std::string& key,
                                   const std::string& valueJson, std::int64_t nowMicros) {
    const auto id = namespaceId(executor, namespaceName);
    if (!id) return 0;
    db::ConfigItemsCompanion change;
    change.valueJson = valueJson;
    change.updatedAt = nowMicros;
    return db::update(executor, change, "\"namespace_id\" = ? AND \"key\" = ?", {*id, key});
}

std::int64_t ConfigDao::removeItem(db::Executor& executor, const std::string& namespaceName, const std::string& key) {
    const auto id = namespaceId(executor, namespaceName);
    if (!id) return 0;
    return db::remove<db::ConfigItemsTable>(executor, "\"namespace_id\" = ? AND \"key\" = ?", {*id, key});
}

void ConfigDao::upsertNamespace(db::Executor& executor, const ConfigItemMap& items, const std::string& namespaceName,
                                std::int64_t nowMicros) {
    db::transaction(executor, [&](db::Executor& tx) {
        if (const auto id = namespaceId(tx, namespaceName)) {
            db::ConfigNamespacesCompanion touch;
            touch.updatedAt = nowMicros;
            db::update(tx, touch, "\"id\" = ?", {*id});
        } else {
            insertNamespace(tx, namespaceName);
        }
        for (const auto& stored : itemsOf(tx, namespaceName)) {
            const bool kept = std::any_of(items.begin(), items.end(),
                                          [&](const auto& entry) { return entry.first == stored.key; });
            if (!kept) removeItem(tx, namespaceName, stored.key);
        }
        for (const auto& [key, value] : items) {
            if (itemOf(tx, namespaceName, key)) {
                updateItem(tx, namespaceName, key, value.valueJson, nowMicros);
            } else {
                insertItem(tx, namespaceName, key, value.valueJson);
            }
        }
    });
}

void ConfigDao::deleteNamespacesNotIn(db::Executor& executor, const std::set<std::string>& names) {
    if (names.empty()) return;
    db::transaction(executor, [&](db::Executor& tx) {
        std::string placeholders;
        db::SqlArgs args;
        for (const auto& name : names) {
            if (!placeholders.empty()) placeholders += ", ";
            placeholders += "?";
            args.emplace_back(name);
        }
        const auto doomed = db::select<db::ConfigNamespacesTable>(tx, "\"name\" NOT IN (" + placeholders + ")", args);
        if (doomed.empty()) return;
        std::string idPlaceholders;
        db::SqlArgs ids;
        for (const auto& row : doomed) {
            if (!idPlaceholders.empty()) idPlaceholders += ", ";
            idPlaceholders += "?";
            ids.emplace_back(row.id);
        }
        db::remove<db::ConfigItemsTable>(tx, "\"namespace_id\" IN (" + idPlaceholders + ")", ids);
        db::remove<db::ConfigNamespacesTable>(tx, "\"id\" IN (" + idPlaceholders + ")", ids);
    });
}

}  // namespace brelo::unified_config
