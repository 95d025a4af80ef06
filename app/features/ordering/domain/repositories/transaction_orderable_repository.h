#pragma once

// Which order lines a payment transaction covered ("transaction_orderables"), as stored in the
// till's main tables.

#include "app/features/ordering/domain/repositories/transaction_orderable_model.h"

#include <qcoro/qcorotask.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo::ordering {

class TransactionOrderableRepository {
public:
    virtual ~TransactionOrderableRepository() = default;

    // Inserts a link with a new id and both times now; answers 1.
    virtual QCoro::Task<std::int64_t> addTransactionOrderable(std::string orderableId, std::string transactionId,
                                                              double quantity) = 0;
    // Sets the quantity and `updated_at` now; answers the rows changed.
    virtual QCoro::Task<std::int64_t> updateTransactionOrderableQuantity(std::string id, double quantity) = 0;
    virtual QCoro::Task<std::optional<TransactionOrderableModel>> getTransactionOrderableByOrderableAndTransactionId(
        std::string orderableId, std::string transactionId) = 0;
    virtual QCoro::Task<std::vector<TransactionOrderableModel>> getTransactionOrderablesByTransactionId(
        std::string transactionId) = 0;
    virtual QCoro::Task<std::vector<TransactionOrderableModel>> getTransactionOrderablesByOrderableId(
        std::string orderableId) = 0;
    // The ids among `orderableIds` with a live link, each once; no query for no ids.
    virtual QCoro::Task<std::set<std::string>> getPaidOrderableIds(std::vector<std::string> orderableIds) = 0;
};

}  // namespace brelo::ordering
