#include "app/features/ordering/data/child_lines/production_message_repository.h"

#include "app/data/database_module.h"
#include "app/features/device_storage/data/production_messages_dao.h"

#include <utility>

namespace brelo::ordering {

StoredProductionMessageRepository::StoredProductionMessageRepository(std::shared_ptr<AppDatabase> database)
    : _database(std::move(database)) {}

QCoro::Task<std::optional<ProductionMessageModel>> StoredProductionMessageRepository::getById(std::string id) const {
    co_return co_await _database->read(&db::daos::ProductionMessagesDao::getById, std::move(id));
}

QCoro::Task<ProductionMessageRepository::MessagesById> StoredProductionMessageRepository::getByIdsAsMap(
    std::vector<std::string> ids) const {
    co_return co_await _database->read(&db::daos::ProductionMessagesDao::getByIdsAsMap, std::move(ids));
}

}  // namespace brelo::ordering
