#include "app/features/ordering/data/price_list_limits/apply_price_list_limits_use_case.h"

#include "app/data/device_role_state.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/data/line_edits/line_split_use_cases.h"
#include "app/features/ordering/data/order/mappers/order_read_sources.h"
#include "app/features/ordering/data/price_list_limits/limit_split_writer.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/order_data_provider.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/repositories/price_list_limits_repository.h"
#include "app/features/ordering/domain/repositories/price_options_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/utils/ulid.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>

namespace brelo::ordering {

struct ApplyPriceListLimitsUseCase::Inputs::Stores {
    std::shared_ptr<const OrderDataProvider> orders;
    std::shared_ptr<const OrderableDataProvider> lines;
    std::shared_ptr<const PriceOptionsReader> options;
    std::shared_ptr<const ManualLineDiscountSyncer::Job> manual;
    std::shared_ptr<const LimitSplitWriter::Job> writing;
    std::shared_ptr<const DiscountRemovalJob> clearing;
    std::optional<std::int64_t> posDeviceId;
};

// The sale as read once for one run.
struct ApplyPriceListLimitsUseCase::Reading {
    std::int64_t locationId = 0;
    std::string orderId;
    catalogue::PricingCustomer customer;
    std::vector<OrderableModel> rows;
    std::vector<pricing_storage::PriceListLimitWindow> limits;
    OrderWithDetails order;
    std::vector<const OrderableWithDetailsDto*> candidates;
};

namespace {

std::optional<std::int64_t> limitVariantOf(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

bool isTopLevelSaleVariant(const OrderableModel& row) {
    return row.orderableType == db::OrderableTypeEnum::variant && !row.parentOrderableId && row.isRefund.value_or(0) != 1;
}

// The line is still as it was read when its plan was made.
bool limitLineUnchanged(const std::optional<OrderableModel>& now, const OrderableModel& planned) {
    return now && !now->deletedAt && now->quantity == planned.quantity && now->unitPrice == planned.unitPrice &&
           now->priceListId == planned.priceListId && now->discountType == planned.discountType &&
           now->discountAmount == planned.discountAmount && now->isProcessed == planned.isProcessed &&
           now->firedAt == planned.firedAt;
}

}  // namespace

ApplyPriceListLimitsUseCase::ApplyPriceListLimitsUseCase(Collaborators collaborators)
    : _c(std::move(collaborators)) {}

ApplyPriceListLimitsUseCase::Inputs ApplyPriceListLimitsUseCase::prepare(
    std::int64_t locationId, std::string orderId, std::optional<catalogue::PricingCustomer> customer) const {
    auto stores = std::make_shared<Inputs::Stores>();
    stores->orders = _c.orders->orderDataSource();
    stores->lines = _c.orderables->orderablesDataSource();
    stores->options = _c.options->inJob();
    stores->manual = _c.manualDiscounts->prepare();
    stores->writing = _c.writer->prepare();
    // The cashier's discounts were set for the lines as they were; they go with a new split.
    stores->clearing = _c.clearDiscounts->prepare();
    if (_c.device) stores->posDeviceId = _c.device->posDeviceId();
    return Inputs{locationId, std::move(orderId), std::move(customer), std::move(stores)};
}

LimitSplitResult ApplyPriceListLimitsUseCase::runIn(db::Executor& executor, const Inputs& inputs) const {
    const Inputs::Stores& stores = *inputs.stores;
    Reading reading;
    reading.locationId = inputs.locationId;
    reading.orderId = inputs.orderId;
    reading.rows = stores.lines->getOrderablesByOrderId(executor, inputs.orderId, false);
    std::set<std::int64_t> variantIds;
    for (const auto& row : reading.rows) {
        if (!isTopLevelSaleVariant(row)) continue;
        if (const auto id = limitVariantOf(row.orderableId)) variantIds.insert(*id);
    }
    if (variantIds.empty()) return LimitSplitResult::empty();
    reading.limits = _c.limits->limitsForVariantsIn(executor, variantIds);
    if (reading.limits.empty()) return LimitSplitResult::empty();

    reading.order = stores.orders->getOrderByIdWithDetails(executor, inputs.orderId, false, inputs.locationId);
    if (!orderTakesReprice(reading.order)) return LimitSplitResult::empty();
    reading.customer = inputs.customer ? *inputs.customer : reading.order.pricingCustomer();
    for (const auto& line : reading.order.orderItems) {
        if (line.isNotDeleted() && !line.isRefund() && isTopLevelSaleVariant(line.orderable())) {
            reading.candidates.push_back(&line);
        }
    }
    if (!OrderPaymentReads::transactionsByOrder(executor, inputs.orderId).empty()) return LimitSplitResult::empty();

    const std::vector<LimitPlan> plans = plan(executor, inputs, reading);
    if (plans.empty()) return LimitSplitResult::empty();

    // A plan whose lines an earlier plan of the run changed is left out.
    std::vector<std::size_t> written;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const LimitPlan& p = plans[i];
        const bool unchanged = std::all_of(p.lines.begin(), p.lines.end(), [&](const auto& entry) {
            return limitLineUnchanged(stores.lines->getOrderableById(executor, entry.first), entry.second.orderable());
        });
        if (!unchanged) continue;
        _c.writer->call(executor, *stores.writing, p);
        written.push_back(i);
    }
    if (written.empty()) return LimitSplitResult::empty();
    ClearDiscountsForOrderUseCase::clearIn(executor, *stores.clearing, inputs.orderId);

    LimitSplitResult result;
    for (const std::size_t index : written) result.splits.push_back(plans[index].split);
    result.clearedCashierDiscount = repriceClearsCashierDiscount(reading.order);
    result.forCustomer = reading.customer.userId.has_value();
    return result;
}

namespace {

// One run and, when it wrote a plan, the order's totals, in one transaction.
LimitSplitResult applyLimitsAndStoreTotals(db::Executor& executor, const ApplyPriceListLimitsUseCase* useCase,
                                           const ApplyPriceListLimitsUseCase::Inputs& inputs,
                                           const OrderTotalsStore& totals) {
    LimitSplitResult result = useCase->runIn(executor, inputs);
    if (!result.splits.empty()) totals.storeByIdIn(executor, inputs.orderId);
    return result;
}

}  // namespace

QCoro::Task<LimitSplitResult> ApplyPriceListLimitsUseCase::call(std::int64_t locationId, std::string orderId,
                                                                std::optional<catalogue::PricingCustomer> customer) {
    Inputs inputs = prepare(locationId, std::move(orderId), std::move(customer));
    std::shared_ptr<const OrderableDataProvider> lines = inputs.stores->lines;
    const ApplyPriceListLimitsUseCase* self = this;
    auto job = lines->runInTransaction(&applyLimitsAndStoreTotals, self, std::move(inputs), _c.totals->inJob());
    co_return co_await std::move(job);
}

std::int64_t ApplyPriceListLimitsUseCase::remaining(db::Executor& executor, const Reading& reading,
                                                    const pricing_storage::PriceListLimitWindow& window,
                                                    const std::vector<db::PriceListLimitUsage>& usages,
                                                    const std::string& userId) const {
    const auto usage = std::find_if(usages.begin(), usages.end(),
                                    [&](const auto& u) { return u.priceListLimitId == window.id; });
    const auto lines = _c.limits->localLinesForIn(executor, reading.orderId, window, userId);
    std::map<std::string, std::int64_t> counted;
    std::int64_t usedQuantity = 0;
    if (usage != usages.end()) {
        counted = decodeCountedOrders(usage->countedOrders);
        usedQuantity = usage->quantity;
    }
    return remainingUnits(counted, reading.orderId, lines, window.maximumQuantity, usedQuantity);
}

std::vector<LimitPlan> ApplyPriceListLimitsUseCase::plan(db::Executor& executor, const Inputs& inputs,
                                                         const Reading& reading) const {
    const Inputs::Stores& stores = *inputs.stores;
    std::vector<LimitPlan> plans;
    const std::optional<std::string>& userId = reading.customer.userId;
    std::vector<db::PriceListLimitUsage> usages;
    if (userId) {
        std::set<std::string> limitIds;
        for (const auto& limit : reading.limits) limitIds.insert(limit.id);
        usages = _c.limits->usagesForIn(executor, limitIds, *userId);
    }
    const LineDiscountsForOrder discounts =
        ManualLineDiscountSyncer::lineDiscountsForOrderIn(executor, *stores.manual, reading.orderId);
    std::map<std::string, std::vector<OrderableModel>> children;
    for (const auto& row : reading.rows) {
        if (row.parentOrderableId && !row.deletedAt) children[*row.parentOrderableId].push_back(row);
    }
    const std::optional<std::int64_t>& thisTill = stores.posDeviceId;

    for (const auto& limit : reading.limits) {
        std::vector<const OrderableWithDetailsDto*> matching;
        for (const auto* line : reading.candidates) {
            if (limitVariantOf(line->orderable().orderableId) == limit.variantId) matching.push_back(line);
        }
        if (matching.empty()) continue;
        const std::vector<pricing_storage::VariantPriceOption> options = stores.options->optionsFor(
            executor, reading.customer, reading.locationId, limit.variantId, db::PriceableTypeEnum::variant);
        const auto listPrice = std::find_if(options.begin(), options.end(),
                                            [&](const auto& o) { return o.priceListId == limit.priceListId; });
        const auto nextPrice = nextPriceOption(options, limit.priceListId);
        if (listPrice == options.end() || !nextPrice) continue;

        LimitPlan p;
        p.orderId = reading.orderId;
        p.listPrice = *listPrice;
        p.nextPrice = *nextPrice;
        std::vector<LimitCartLine> cart;
        std::int64_t pinned = 0;
        for (const auto* line : matching) {
            const OrderableModel& row = line->orderable();
            const bool onList = row.priceListId == limit.priceListId;
            const bool atNext = !onList && row.priceListId == nextPrice->priceListId && row.unitPrice == nextPrice->price;
            if (!onList && !atNext) continue;
            const std::string& id = line->id();
            const auto manual = discounts.manualByLine.find(id);
            const std::optional<db::DiscountApplication> application =
                manual != discounts.manualByLine.end() ? std::optional(manual->second) : std::nullopt;
            const bool hasAllocations = application.has_value() || discounts.allocatedLines.contains(id);
            const std::optional<LineDiscount> discount = lineDiscountOf(*line, hasAllocations, application);
            const bool givesNoDiscount = application && application->valueType != db::DiscountTypeEnum::percentage &&
                                         application->valueType != db::DiscountTypeEnum::fixedAmount;
            bool movable = lineTakesReprice(*line) && (!row.posDeviceId || row.posDeviceId == thisTill);
            if (movable) {
                const auto kids = children.find(id);
                const bool hasAddon = kids != children.end() &&
                                      std::any_of(kids->second.begin(), kids->second.end(), [](const auto& child) {
                                          return child.orderableType == db::OrderableTypeEnum::addon;
                                      });
                if (hasAddon) movable = !_c.editableAddon->call(executor, *stores.lines, id);
            }
            if ((atNext && discount) || givesNoDiscount || !movable) {
                if (onList) pinned += row.quantity.value_or(1);
                continue;
            }
            p.lines.emplace(id, *line);
            if (discount) p.discounts.emplace(id, *discount);
            const auto kids = children.find(id);
            cart.push_back(LimitCartLine{id, row.quantity.value_or(1), onList,
                                         limitMergeKey(row, kids != children.end() ? kids->second
                                                                                     : std::vector<OrderableModel>{}),
                                         !discount.has_value(), reading.order.isQuantityFixed(id)});
        }
        if (cart.empty()) continue;
        std::int64_t left = 0;
        if (userId) left = remaining(executor, reading, limit, usages, *userId);
        const bool mayMoveUp = userId.has_value() && listPrice->isStarting;
        p.ops = planLimitSplit(left - pinned, cart, mayMoveUp, [] { return ulidToUuid(newUlid()); });
        if (p.ops.empty()) continue;

        std::int64_t onBefore = 0;
        std::int64_t offBefore = 0;
        for (const auto& line : cart) (line.onLimitedList ? onBefore : offBefore) += line.quantity;
        const std::int64_t onAfter = limitListUnitsAfter(cart, p.ops);
        p.split.itemName = matching.front()->title();
        p.split.unitsAtList = onAfter + pinned;
        p.split.unitsAtNextPrice = onBefore + offBefore - onAfter;
        p.split.limitReached = onAfter < onBefore;
        p.split.listName = listPrice->priceListName;
        if (nextPrice->priceListId) p.split.nextPriceName = nextPrice->priceListName.value_or("another price");
        plans.push_back(std::move(p));
    }
    return plans;
}

}  // namespace brelo::ordering
