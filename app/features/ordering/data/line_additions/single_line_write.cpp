#include "app/features/ordering/data/line_additions/single_line_write.h"

#include <utility>

namespace brelo::ordering {

PendingOrderRow PendingOrderRow::prepare(const UpsertOrderUseCase& upsert, const std::string& orderId,
                                         OrderWithDetails held) {
    PendingOrderRow pending;
    try {
        pending.row = upsert.prepare(orderId, UpsertOrderParams{.orderWithDetails = std::move(held)});
    } catch (const std::invalid_argument&) {
        pending.refusal = std::current_exception();
    }
    return pending;
}

UpsertedEmptyOrder PendingOrderRow::runIn(db::Executor& tx, const OrderTotalsStore& totals,
                                          const std::string& orderId) const {
    if (totals.hasOrderIn(tx, orderId)) return {};
    if (refusal) std::rethrow_exception(refusal);
    return row->runIn(tx);
}

SingleLineWrite::Done SingleLineWrite::run(db::Executor& tx, const SingleLineWrite& job) {
    UpsertedEmptyOrder opened = job.orderRow.runIn(tx, *job.totals, job.orderId);
    if (job.update) {
        job.lines->updateOrderable(tx, *job.update);
    } else {
        job.lines->insertOrderable(tx, *job.line);
    }
    return Done{std::move(opened), job.totals->storeByIdIn(tx, job.orderId)};
}

}  // namespace brelo::ordering
