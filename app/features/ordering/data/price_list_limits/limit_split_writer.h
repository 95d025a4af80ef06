#pragma once

// Writes the line operations of one price-list limit: quantities kept at their price, whole
// lines moved to the limited list or the next price, new lines copied (with their children)
// and lines merged away, inside the caller's transaction; what it needs of in-memory state is
// taken on the GUI thread first (`prepare`).

#include "app/features/ordering/data/order/dtos/orderable_with_details_dto.h"
#include "app/features/ordering/domain/line_edits/line_reprice_rule.h"
#include "app/features/ordering/domain/price_list_limits/price_list_limit_planning.h"
#include "app/features/pricing_storage/domain/pricing_lookup_models.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class DeviceRoleState;
class VatCacheState;
}  // namespace brelo
namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

class CalculateDiscountUseCase;
class DeleteOrderableWithChildrenUseCase;
class DiscountApplicationsWriter;
class DynamicOrderableDataProvider;
class LinePriceWriter;
class ManualLineDiscountSyncer;
class UpdateChildOrderablesUseCase;

// What one limit does to the sale, planned from one reading of it.
struct LimitPlan {
    std::string orderId;
    std::map<std::string, LineDiscount> discounts;           // movable lines with a discount
    std::map<std::string, OrderableWithDetailsDto> lines;    // the movable lines as read
    pricing_storage::VariantPriceOption listPrice;
    pricing_storage::VariantPriceOption nextPrice;
    std::vector<LimitSplitOp> ops;
    LimitSplit split;
};

class LimitSplitWriter {
public:
    struct Collaborators {
        std::shared_ptr<const DynamicOrderableDataProvider> lines;
        std::shared_ptr<const CalculateDiscountUseCase> calculate;
        std::shared_ptr<const LinePriceWriter> priceWriter;
        std::shared_ptr<const VatCacheState> vats;
        std::shared_ptr<const UpdateChildOrderablesUseCase> children;
        std::shared_ptr<const DeleteOrderableWithChildrenUseCase> deleteTree;
        std::shared_ptr<ManualLineDiscountSyncer> manualDiscounts;
        std::shared_ptr<const DiscountApplicationsWriter> writer;
        std::shared_ptr<const DeviceRoleState> device;
    };
    explicit LimitSplitWriter(Collaborators collaborators);

    // What a job of the writer works with, taken on the GUI thread.
    struct Job;
    std::shared_ptr<const Job> prepare() const;

    // Inside the caller's transaction.
    void call(db::Executor& executor, const Job& job, const LimitPlan& plan) const;

private:
    Collaborators _c;
};

}  // namespace brelo::ordering
