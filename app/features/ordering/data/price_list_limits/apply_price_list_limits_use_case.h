#pragma once

// Enforces the price-list limits on one open sale: finds the limited variants among its lines,
// plans for each limit which lines keep the limited price and which move to the next price,
// and writes every plan whose lines are still as planned in one transaction. It is the first
// step of the automatic-discount reconciliation and runs inside customer pricing.

#include "app/features/ordering/domain/collaborators/price_list_limits_step.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class DeviceRoleState;
}

namespace brelo::db {
struct PriceListLimitUsage;
}
namespace brelo::pricing_storage {
struct PriceListLimitWindow;
}

namespace brelo::ordering {

namespace order_lines {
class OrderableRepository;
}
class ClearDiscountsForOrderUseCase;
class DynamicOrderableDataProvider;
class LineHasEditableAddonUseCase;
class LimitSplitWriter;
class ManualLineDiscountSyncer;
class OrderRepository;
class PaymentRepository;
class PersistOrderTotalsUseCase;
class PriceListLimitsRepository;
class PriceOptionsRepository;
struct LimitPlan;
struct OrderWithDetails;

class ApplyPriceListLimitsUseCase final : public PriceListLimitsStep {
public:
    struct Collaborators {
        std::shared_ptr<OrderRepository> orders;
        std::shared_ptr<order_lines::OrderableRepository> orderables;
        std::shared_ptr<const DynamicOrderableDataProvider> lines;
        std::shared_ptr<PriceListLimitsRepository> limits;
        std::shared_ptr<PriceOptionsRepository> options;
        std::shared_ptr<PaymentRepository> payments;
        std::shared_ptr<ManualLineDiscountSyncer> manualDiscounts;
        std::shared_ptr<ClearDiscountsForOrderUseCase> clearDiscounts;
        std::shared_ptr<const LineHasEditableAddonUseCase> editableAddon;
        std::shared_ptr<const LimitSplitWriter> writer;
        std::shared_ptr<PersistOrderTotalsUseCase> totals;
        std::shared_ptr<const DeviceRoleState> device;
    };
    explicit ApplyPriceListLimitsUseCase(Collaborators collaborators);

    QCoro::Task<LimitSplitResult> call(std::int64_t locationId, std::string orderId,
                                       std::optional<catalogue::PricingCustomer> customer = std::nullopt) override;

private:
    struct Reading;
    QCoro::Task<std::vector<LimitPlan>> plan(const Reading& reading);
    QCoro::Task<std::int64_t> remaining(const Reading& reading, const pricing_storage::PriceListLimitWindow& window,
                                        const std::vector<db::PriceListLimitUsage>& usages, const std::string& userId);

    Collaborators _c;
};

}  // namespace brelo::ordering
