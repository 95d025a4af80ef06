#include "app/features/ordering/data/repositories/payment_repository_imp.h"

#include "app/database/database.h"
#include "app/features/ordering/data/order/mappers/order_read_sources.h"

namespace brelo::ordering {

PaymentRepositoryImp::PaymentRepositoryImp(std::shared_ptr<db::Database> database) : _database(std::move(database)) {}

QCoro::Task<std::vector<TransactionsDto>> PaymentRepositoryImp::getTransactionsByOrder(std::string orderId) {
    co_return co_await _database->read(&OrderPaymentReads::transactionsByOrder, std::move(orderId));
}

QCoro::Task<std::vector<TransactionModel>> PaymentRepositoryImp::getDeductibleTransactionsById(std::string orderId) {
    co_return co_await _database->read(&OrderPaymentReads::deductibleTransactions, std::move(orderId));
}

}  // namespace brelo::ordering
