#pragma once

#include "app/features/ordering/domain/repositories/transaction_records.h"

#include <optional>

namespace brelo::ordering {

struct TransactionsDtoExtension {
    // The tender of a stored payment, or none when the record holds no transaction. Missing
    // method and type read as cash and purchase; missing amounts as 0.
    static std::optional<TransactionEntity> toEntity(const TransactionsDto& dto);
};

}  // namespace brelo::ordering
