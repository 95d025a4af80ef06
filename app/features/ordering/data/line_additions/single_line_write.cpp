#include "app/features/ordering/data/line_additions/single_line_write.h"

#include "app/features/ordering/domain/line_additions/sale_changed_meanwhile.h"

#include <utility>

namespace brelo::ordering {

void MergeTarget::requireIn(db::Executor& tx, const OrderableDataProvider& lines, const OrderTotalsStore& totals) const {
    const auto stored = lines.getOrderableById(tx, lineId);
    if (stored && !stored->deletedAt && stored->quantity.value_or(0) == quantity &&
        !(unsentOnly && stored->isProcessed.value_or(0) == 1)) {
        return;
    }
    throw SaleChangedMeanwhile(totals.readByIdIn(tx, orderId));
}

SingleLineWrite::Done SingleLineWrite::run(db::Executor& tx, SingleLineWrite job) {
    UpsertedEmptyOrder opened;
    if (job.orderRow) opened = job.orderRow->runIn(tx);
    if (job.update) {
        job.lines->updateOrderable(tx, *job.update);
    } else {
        job.lines->insertOrderable(tx, *job.line);
    }
    return Done{std::move(opened), job.totals->storeByIdIn(tx, job.orderId)};
}

}  // namespace brelo::ordering
