#pragma once

#include "app/features/ordering/domain/repositories/payment_repository.h"

#include <memory>

namespace brelo::db {
class Database;
}

namespace brelo::ordering {

// Reads the till's main payment tables, one database job per call.
class PaymentRepositoryImp final : public PaymentRepository {
public:
    explicit PaymentRepositoryImp(std::shared_ptr<db::Database> database);
    QCoro::Task<std::vector<TransactionsDto>> getTransactionsByOrder(std::string orderId) override;
    QCoro::Task<std::vector<TransactionModel>> getDeductibleTransactionsById(std::string orderId) override;

private:
    std::shared_ptr<db::Database> _database;
};

}  // namespace brelo::ordering
