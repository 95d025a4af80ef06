#include "app/features/ordering/data/repositories/transaction_orderable_repository_imp.h"

#include "app/database/database.h"
#include "app/features/ordering/data/repositories/transaction_orderables_dao.h"
#include "app/utils/clock.h"
#include "app/utils/ulid.h"

#include <functional>

namespace brelo::ordering {

TransactionOrderableRepositoryImp::TransactionOrderableRepositoryImp(std::shared_ptr<db::Database> database,
                                                                     std::shared_ptr<Clock> clock)
    : _database(std::move(database)), _clock(std::move(clock)) {}

QCoro::Task<std::int64_t> TransactionOrderableRepositoryImp::addTransactionOrderable(std::string orderableId,
                                                                                     std::string transactionId,
                                                                                     double quantity) {
    co_return co_await _database->write(&TransactionOrderablesDao::addTransactionOrderable, std::cref(*_clock),
                                        newUlid(), std::move(orderableId), std::move(transactionId), quantity);
}

QCoro::Task<std::int64_t> TransactionOrderableRepositoryImp::updateTransactionOrderableQuantity(std::string id,
                                                                                                double quantity) {
    co_return co_await _database->write(&TransactionOrderablesDao::updateTransactionOrderableQuantity,
                                        std::cref(*_clock), std::move(id), quantity);
}

QCoro::Task<std::optional<TransactionOrderableModel>>
TransactionOrderableRepositoryImp::getTransactionOrderableByOrderableAndTransactionId(std::string orderableId,
                                                                                     std::string transactionId) {
    co_return co_await _database->read(&TransactionOrderablesDao::getByOrderableAndTransactionId,
                                       std::move(orderableId), std::move(transactionId));
}

QCoro::Task<std::vector<TransactionOrderableModel>>
TransactionOrderableRepositoryImp::getTransactionOrderablesByTransactionId(std::string transactionId) {
    co_return co_await _database->read(&TransactionOrderablesDao::getByTransactionId, std::move(transactionId));
}

QCoro::Task<std::vector<TransactionOrderableModel>>
TransactionOrderableRepositoryImp::getTransactionOrderablesByOrderableId(std::string orderableId) {
    co_return co_await _database->read(&TransactionOrderablesDao::getByOrderableId, std::move(orderableId));
}

QCoro::Task<std::set<std::string>> TransactionOrderableRepositoryImp::getPaidOrderableIds(
    std::vector<std::string> orderableIds) {
    if (orderableIds.empty()) co_return std::set<std::string>{};
    co_return co_await _database->read(&TransactionOrderablesDao::getPaidOrderableIds, std::move(orderableIds));
}

}  // namespace brelo::ordering
