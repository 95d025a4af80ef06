#pragma once

// One line entering a sale on its own (a tip, a refund fee), inserted or merged into the line it
// adds to, with the order row when the sale has none yet and the order's totals, as one job.

#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace brelo::ordering {

// The order row of a sale not stored yet, made from the sale as the caller holds it and written
// in the job of its first line when the job finds no row stored.
struct PendingOrderRow {
    std::optional<UpsertOrderUseCase::Prepared> row;
    // Why the held sale could not make a row: raised only when one is needed.
    std::exception_ptr refusal;

    static PendingOrderRow prepare(const UpsertOrderUseCase& upsert, const std::string& orderId, OrderWithDetails held);
    // Inside the job: writes the row unless one is stored.
    UpsertedEmptyOrder runIn(db::Executor& tx, const OrderTotalsStore& totals, const std::string& orderId) const;
};

struct SingleLineWrite {
    std::shared_ptr<const OrderableDataProvider> lines;
    PendingOrderRow orderRow;
    std::optional<OrderableUpdate> update;  // the merge, when there is one
    std::optional<OrderableModel> line;     // otherwise the new line
    std::string orderId;
    std::optional<OrderTotalsStore> totals;

    struct Done {
        UpsertedEmptyOrder opened;
        OrderWithDetails stored;
    };
    static Done run(db::Executor& tx, const SingleLineWrite& job);
};

}  // namespace brelo::ordering
