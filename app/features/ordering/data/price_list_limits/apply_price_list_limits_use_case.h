#pragma once

// Enforces the price-list limits on one open sale: finds the limited variants among its lines,
// plans for each limit which lines keep the limited price and which move to the next price,
// and writes every plan whose lines are still as planned. It is the first step of the
// automatic-discount reconciliation and runs inside customer pricing.
//
// The run is synchronous and runs inside a database job (`runIn`): it reads the sale, the
// limits, the usages and the price options there, plans in memory and writes. What it needs
// of the GUI thread (the stores of the till's role, the writers' scopes, the permissions held
// for the price options, the till's device id) is taken first by `prepare`, which reads
// nothing. `call` is the two together, the order's totals stored in the same transaction when
// a plan was written.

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
class Executor;
struct PriceListLimitUsage;
}  // namespace brelo::db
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
    // `lines` and `payments` are not read: the run reads the lines through `orderables`' store
    // and the payments on the job's executor.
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

    // What one run takes into its job.
    struct Inputs {
        std::int64_t locationId = 0;
        std::string orderId;
        // None: the sale's own pricing customer.
        std::optional<catalogue::PricingCustomer> customer;
        // The stores of the till's role, the writers' scopes and the price options' reader, as
        // taken on the GUI thread.
        struct Stores;
        std::shared_ptr<const Stores> stores;
    };
    // GUI thread; reads nothing.
    Inputs prepare(std::int64_t locationId, std::string orderId,
                   std::optional<catalogue::PricingCustomer> customer = std::nullopt) const;
    // Inside the caller's transaction: the plans written, or nothing when the sale has no
    // limited line, has payments or nothing is to move. The order's totals are left to the
    // caller.
    LimitSplitResult runIn(db::Executor& executor, const Inputs& inputs) const;

    QCoro::Task<LimitSplitResult> call(std::int64_t locationId, std::string orderId,
                                       std::optional<catalogue::PricingCustomer> customer = std::nullopt) override;

private:
    struct Reading;
    std::vector<LimitPlan> plan(db::Executor& executor, const Inputs& inputs, const Reading& reading) const;
    std::int64_t remaining(db::Executor& executor, const Reading& reading,
                           const pricing_storage::PriceListLimitWindow& window,
                           const std::vector<db::PriceListLimitUsage>& usages, const std::string& userId) const;

    Collaborators _c;
};

}  // namespace brelo::ordering
