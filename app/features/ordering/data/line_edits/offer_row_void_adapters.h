#pragma once

// Where the void of a sent line meets the buy-X-get-Y offers: the void's offer-row settle step
// is the offers' void settle, and that settle splits voided units off with the order lines'
// own split.

#include "app/features/ordering/data/bxgy/bxgy_real_restore_service.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"

#include <memory>
#include <string>

namespace brelo::ordering {

class SplitOrderableByQuantityUseCase;

// The offers' void settle as the void's settle step: what it needs of the till's state is taken
// when the void prepares its job.
class BxgyOfferRowVoidSettle final : public OfferRowVoidSettle {
public:
    explicit BxgyOfferRowVoidSettle(std::shared_ptr<const BxgyVoidSettleService> service);
    Step prepare() const override;

private:
    std::shared_ptr<const BxgyVoidSettleService> _service;
};

// Splits voided units off an offer or buy row into a row of the same order with the line split
// (amounts, children and discounts divided); a line whose add-on has its own quantity refuses.
class LineSplitOfferRowSplit final : public BxgyOfferRowSplit {
public:
    explicit LineSplitOfferRowSplit(std::shared_ptr<const SplitOrderableByQuantityUseCase> split);
    std::string split(const BxgyJob& job, const OrderableModel& line, std::int64_t units) const override;

private:
    std::shared_ptr<const SplitOrderableByQuantityUseCase> _split;
};

}  // namespace brelo::ordering
