#include "app/features/ordering/data/line_additions/single_line_write.h"

#include <utility>

namespace brelo::ordering {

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
