#pragma once

// The payment links of order lines ("transaction_orderables") in the till's main tables.
// Synchronous functions run inside a job on the executor they are given; the GUI thread sends
// them with the database's one-line form. Reads answer live rows only (no `deleted_at`).

#include "app/database/executor.h"
#include "app/features/ordering/domain/repositories/transaction_orderable_model.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::ordering {

class TransactionOrderablesDao {
public:
    TransactionOrderablesDao() = delete;

    // A row with the given id, `created_at` and `updated_at` now; answers 1.
    static std::int64_t addTransactionOrderable(db::Executor& executor, const Clock& clock, const std::string& id,
                                                const std::string& orderableId, const std::string& transactionId,
                                                double quantity);
    // Sets `quantity` and `updated_at` now; answers the rows changed.
    static std::int64_t updateTransactionOrderableQuantity(db::Executor& executor, const Clock& clock,
                                                           const std::string& id, double quantity);
    static std::optional<TransactionOrderableModel> getByOrderableAndTransactionId(db::Executor& executor,
                                                                                  const std::string& orderableId,
                                                                                  const std::string& transactionId);
    static std::vector<TransactionOrderableModel> getByTransactionId(db::Executor& executor,
                                                                     const std::string& transactionId);
    static std::vector<TransactionOrderableModel> getByOrderableId(db::Executor& executor,
                                                                   const std::string& orderableId);
    // The distinct ids among `orderableIds` that have a live row; no statement for no ids.
    static std::set<std::string> getPaidOrderableIds(db::Executor& executor, const std::vector<std::string>& orderableIds);
};

}  // namespace brelo::ordering
