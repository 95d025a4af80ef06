#pragma once

// The jobs that put lines into a sale share these: one line entering a sale on its own (a tip,
// a refund fee), inserted or merged into the line it adds to, with the order row when the sale
// has none yet and the order's totals, as one transaction; and the check that the line an
// addition merges into is still as the addition found it.

#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/usecases/order_queries.h"

#include <memory>
#include <optional>
#include <cstdint>
#include <string>

namespace brelo::ordering {

// What an addition that merges into a line planned over: the line, the quantity it found there,
// and whether the line had to be unsent.
struct MergeTarget {
    std::string orderId;
    std::string lineId;
    std::int64_t quantity = 0;
    bool unsentOnly = false;

    // Inside the addition's job: writes nothing and throws SaleChangedMeanwhile, with the sale as
    // stored, unless the line is still live, at that quantity (and unsent when it had to be).
    void requireIn(db::Executor& tx, const OrderableDataProvider& lines, const OrderTotalsStore& totals) const;
};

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
