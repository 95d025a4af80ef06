#include "app/features/ordering/data/line_edits/offer_row_void_adapters.h"

#include "app/features/ordering/data/line_edits/line_split_use_cases.h"
#include "app/features/ordering/domain/order_exceptions.h"

#include <stdexcept>
#include <utility>

namespace brelo::ordering {

BxgyOfferRowVoidSettle::BxgyOfferRowVoidSettle(std::shared_ptr<const BxgyVoidSettleService> service)
    : _service(std::move(service)) {}

OfferRowVoidSettle::Step BxgyOfferRowVoidSettle::prepare() const {
    auto prepared = std::make_shared<const BxgyVoidSettleService::Prepared>(_service->prepare());
    return [service = _service, prepared](db::Executor& executor, const OrderableModel& root, std::int64_t units) {
        return service->settle(BxgyJob{executor, prepared->scope, prepared->nowMicros, prepared->posDeviceId}, root,
                               units);
    };
}

LineSplitOfferRowSplit::LineSplitOfferRowSplit(std::shared_ptr<const SplitOrderableByQuantityUseCase> split)
    : _split(std::move(split)) {}

std::string LineSplitOfferRowSplit::split(const BxgyJob& job, const OrderableModel& line, std::int64_t units) const {
    if (!line.id || !line.orderId) throw std::logic_error("An offer row to split needs an id and an order");
    try {
        return _split->callIn(job.executor, job.scope, job.nowMicros, *line.id, units, *line.orderId);
    } catch (const EditableAddonSplitException& refused) {
        throw OptionQuantityRefused(refused.what());
    }
}

}  // namespace brelo::ordering
