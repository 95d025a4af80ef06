#pragma once

#include "app/features/ordering/domain/repositories/transaction_orderable_repository.h"

#include <memory>

namespace brelo {
class Clock;
}
namespace brelo::db {
class Database;
}

namespace brelo::ordering {

// The payment links over the till's main table; new link ids are 26-character lower-case ULIDs.
class TransactionOrderableRepositoryImp final : public TransactionOrderableRepository {
public:
    TransactionOrderableRepositoryImp(std::shared_ptr<db::Database> database, std::shared_ptr<Clock> clock);

    QCoro::Task<std::int64_t> addTransactionOrderable(std::string orderableId, std::string transactionId,
                                                      double quantity) override;
    QCoro::Task<std::int64_t> updateTransactionOrderableQuantity(std::string id, double quantity) override;
    QCoro::Task<std::optional<TransactionOrderableModel>> getTransactionOrderableByOrderableAndTransactionId(
        std::string orderableId, std::string transactionId) override;
    QCoro::Task<std::vector<TransactionOrderableModel>> getTransactionOrderablesByTransactionId(
        std::string transactionId) override;
    QCoro::Task<std::vector<TransactionOrderableModel>> getTransactionOrderablesByOrderableId(
        std::string orderableId) override;
    QCoro::Task<std::set<std::string>> getPaidOrderableIds(std::vector<std::string> orderableIds) override;

private:
    std::shared_ptr<db::Database> _database;
    std::shared_ptr<Clock> _clock;
};

}  // namespace brelo::ordering
