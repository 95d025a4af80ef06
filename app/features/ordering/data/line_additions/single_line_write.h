#pragma once

// One line entering a sale on its own (a tip, a refund fee): inserted, or merged into the line
// it adds to, with the order row when the sale has none yet and the order's totals, as one
// transaction.

#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"

#include <memory>
#include <optional>
#include <string>

namespace brelo::ordering {

struct SingleLineWrite {
    std::shared_ptr<const OrderableDataProvider> lines;
    std::optional<UpsertOrderUseCase::Prepared> orderRow;
    std::optional<OrderableUpdate> update;  // the merge, when there is one
    std::optional<OrderableModel> line;     // otherwise the new line
    std::string orderId;
    std::optional<OrderTotalsStore> totals;

    struct Done {
        UpsertedEmptyOrder opened;
        OrderWithDetails stored;
    };
    static Done run(db::Executor& tx, SingleLineWrite job);
};

}  // namespace brelo::ordering
