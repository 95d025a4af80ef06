#pragma once

// The kitchen and bar messages of the catalogue, as the line writers read them.

#include "app/database/daos/insertion_ordered_map.h"
#include "app/features/device_storage/domain/production_message_model.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class AppDatabase;
}

namespace brelo::ordering {

using db::models::ProductionMessageModel;

class ProductionMessageRepository {
public:
    using MessagesById = db::daos::InsertionOrderedMap<std::string, ProductionMessageModel>;

    virtual ~ProductionMessageRepository() = default;
    // Active or not; none when there is no such message.
    virtual QCoro::Task<std::optional<ProductionMessageModel>> getById(std::string id) const = 0;
    // The messages found among `ids`, in one query.
    virtual QCoro::Task<MessagesById> getByIdsAsMap(std::vector<std::string> ids) const = 0;
};

// Over the till's production-message table.
class StoredProductionMessageRepository final : public ProductionMessageRepository {
public:
    explicit StoredProductionMessageRepository(std::shared_ptr<AppDatabase> database);
    QCoro::Task<std::optional<ProductionMessageModel>> getById(std::string id) const override;
    QCoro::Task<MessagesById> getByIdsAsMap(std::vector<std::string> ids) const override;

private:
    std::shared_ptr<AppDatabase> _database;
};

}  // namespace brelo::ordering
