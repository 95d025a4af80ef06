#pragma once

// The gift-receipt rows issuing and reprinting read: counts of the receipts that still hold a
// unit of their line, and the receipts of an order that may be printed again. Synchronous
// functions run inside a job on the executor they were given.

#include "app/database/executor.h"
#include "app/database/generated/tables_fiscal.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace brelo::ordering {

class GiftReceiptRows {
public:
    GiftReceiptRows() = delete;

    // Undeleted receipts not voided, per source line among the ids (lines without any have no
    // key); an empty list runs no statement.
    static std::map<std::string, std::int64_t> countsBySourceOrderableIds(db::Executor& executor,
                                                                          const std::vector<std::string>& lineIds);
    static std::int64_t countBySourceOrderableId(db::Executor& executor, const std::string& lineId);
    // Undeleted receipts of the order in state issued or without a state, by issue time then id.
    static std::vector<db::GiftReceipt> getReprintableByOrderId(db::Executor& executor, const std::string& orderId);
};

}  // namespace brelo::ordering
