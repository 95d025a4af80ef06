#include "app/features/ordering/data/line_edits/reprice_order_lines_use_case.h"

#include "app/data/app_caches.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/data/line_edits/line_edit_use_cases.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/line_edits/line_reprice_rule.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/payment_repository.h"
#include "app/features/ordering/domain/repositories/price_options_repository.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <tuple>

namespace brelo::ordering {

struct RepriceOrderLinesUseCase::Planned {
    std::optional<LineDiscount> discount;
    OrderableModel line;  // the row as planned
    std::int64_t divisor = 1;
    std::optional<VatModel> vat;
    std::int64_t originalPrice = 0;
    std::int64_t price = 0;
    std::optional<std::string> priceListId;
    LineReprice reprice;
};

namespace {

std::optional<std::int64_t> repriceItemId(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// S(p): the line's subtotal at unit price p, without discount.
std::int64_t repriceSubtotal(std::int64_t quantity, std::int64_t divisor, std::int64_t price) {
    DiscountEntity entity;
    entity.quantity = quantity;
    entity.quantityDivisor = divisor;
    entity.originalUnitPrice = Money::fromInt(price);
    entity.unitPrice = Money::fromInt(price);
    return entity.subtotal().toCents();
}

catalogue::PricingCustomer pricingCustomerOf(const OrderWithDetails& order) {
    catalogue::PricingCustomer customer;
    customer.userId = order.order.userId;
    customer.companyId = order.order.companyId;
    return customer;
}

bool isUnchangedSincePlanned(const OrderableModel& row, const OrderableModel& planned) {
    return !row.deletedAt && row.quantity == planned.quantity && row.unitPrice == planned.unitPrice &&
           row.originalUnitPrice == planned.originalUnitPrice && row.priceListId == planned.priceListId &&
           row.discountType == planned.discountType && row.discountAmount == planned.discountAmount &&
           row.isProcessed == planned.isProcessed && row.firedAt == planned.firedAt;
}

bool isStillAsMoved(const OrderableModel& row, const LineReprice& moved) {
    return !row.deletedAt && row.quantity.value_or(1) == moved.quantity && row.unitPrice == moved.toPrice &&
           row.originalUnitPrice == moved.toPrice && row.priceListId == moved.toPriceListId && !row.discountType &&
           row.isProcessed.value_or(0) != 1 && !row.firedAt;
}

}  // namespace

RepriceOrderLinesUseCase::RepriceOrderLinesUseCase(Collaborators collaborators) : _c(std::move(collaborators)) {}

QCoro::Task<bool> RepriceOrderLinesUseCase::takesPrices(const OrderWithDetails& order) {
    if (!orderTakesReprice(order)) co_return false;
    const auto transactions = co_await _c.payments->getTransactionsByOrder(order.id());
    co_return transactions.empty();
}

QCoro::Task<std::vector<RepriceOrderLinesUseCase::Planned>> RepriceOrderLinesUseCase::plan(
    const OrderWithDetails& order, const catalogue::PricingCustomer& customer, std::int64_t locationId) {
    std::vector<Planned> planned;
    std::vector<const OrderableWithDetailsDto*> candidates;
    for (const auto& line : order.orderItems) {
        if (lineTakesReprice(line)) candidates.push_back(&line);
    }
    if (candidates.empty()) co_return planned;
    const LineDiscountsForOrder discounts = co_await _c.manualDiscounts->lineDiscountsForOrder(order.id());
    using OptionsKey = std::tuple<db::PriceableTypeEnum, std::int64_t, std::optional<std::int64_t>>;
    std::map<OptionsKey, std::vector<pricing_storage::VariantPriceOption>> optionsByItem;

    for (const OrderableWithDetailsDto* candidate : candidates) {
        const OrderableModel& row = candidate->orderable();
        const auto itemId = repriceItemId(row.orderableId);
        if (!itemId) continue;
        const auto type = row.orderableType == db::OrderableTypeEnum::variant ? db::PriceableTypeEnum::variant
                                                                              : db::PriceableTypeEnum::menuItem;
        const OptionsKey key{type, *itemId, row.posDeviceId};
        auto found = optionsByItem.find(key);
        if (found == optionsByItem.end()) {
            auto read = _c.options->optionsFor(customer, locationId, *itemId, type, row.posDeviceId);
            found = optionsByItem.emplace(key, co_await std::move(read)).first;
        }
        const auto& options = found->second;
        const std::string id = row.id.value_or("");
        const auto manual = discounts.manualByLine.find(id);
        const std::optional<db::DiscountApplication> application =
            manual != discounts.manualByLine.end() ? std::optional(manual->second) : std::nullopt;
        const bool hasAllocations = application.has_value() || discounts.allocatedLines.contains(id);
        std::optional<LineDiscount> discount = lineDiscountOf(*candidate, hasAllocations, application);
        const auto target = repriceTarget(discount, *candidate, options);
        if (!target) continue;
        if (!target->takesDiscounts) discount = std::nullopt;

        Planned p;
        p.discount = discount;
        p.line = row;
        p.divisor = candidate->quantityDivisor();
        if (row.vatId) p.vat = _c.vats->getById(*row.vatId);
        p.originalPrice = target->price;
        p.price = target->price;
        p.priceListId = target->priceListId;
        const auto current = std::find_if(options.begin(), options.end(),
                                          [&](const auto& o) { return o.priceListId == row.priceListId; });
        const std::int64_t quantity = row.quantity.value_or(1);
        p.reprice.orderableId = id;
        p.reprice.quantity = quantity;
        p.reprice.fromPrice = row.unitPrice.value_or(0);
        p.reprice.fromPriceListId = row.priceListId;
        p.reprice.toPrice = target->price;
        p.reprice.toPriceListId = target->priceListId;
        p.reprice.toPriceListName = target->priceListName;
        p.reprice.leftSegmentPrice = current != options.end() && current->isChipOnly;
        p.reprice.subtotalChange = repriceSubtotal(quantity, p.divisor, p.reprice.toPrice) -
                                   repriceSubtotal(quantity, p.divisor, p.reprice.fromPrice);
        planned.push_back(std::move(p));
    }
    co_return planned;
}

QCoro::Task<std::vector<std::size_t>> RepriceOrderLinesUseCase::write(const std::string& orderId,
                                                                      std::vector<Planned> planned, bool undoing,
                                                                      std::optional<OrderTotalsStore> totals) {
    std::shared_ptr<const OrderableDataProvider> provider = _c.lines->getProvider();
    auto calculate = _c.calculate;
    auto writer = _c.priceWriter;
    using Written = std::vector<std::size_t>;
    const auto discounts = _c.manualDiscounts->prepare();
    const auto clearing = _c.clearDiscounts->prepare();
    auto job = provider->runInTransaction(
        [](db::Executor& tx, const auto& provider, const auto& calculate, const auto& writer, const auto& discounts,
           const auto& clearing, const auto& orderId, const auto& planned, const auto& undoing, const auto& totals) {
            Written written;
            for (std::size_t i = 0; i < planned.size(); ++i) {
                const Planned& p = planned[i];
                const auto row = provider->getOrderableById(tx, p.reprice.orderableId);
                if (!row) continue;
                if (undoing ? !isStillAsMoved(*row, p.reprice) : !isUnchangedSincePlanned(*row, p.line)) continue;
                DiscountEntity entity;
                entity.quantity = row->quantity.value_or(1);
                entity.originalUnitPrice = Money::fromInt(p.originalPrice);
                entity.unitPrice = Money::fromInt(p.price);
                entity.quantityDivisor = p.divisor;
                if (p.discount && p.discount->type == db::DiscountTypeEnum::percentage) {
                    entity.discountPercentage = p.discount->amount;
                } else if (p.discount && p.discount->type == db::DiscountTypeEnum::fixedAmount) {
                    entity.discountAmount = Money::fromInt(std::min(p.discount->amount, entity.subtotal().toCents()));
                }
                const CalculatedDiscountEntity computed = calculate->call(entity);
                if (p.priceListId != row->priceListId)
                    provider->setOrderablePriceList(tx, p.reprice.orderableId, p.priceListId);
                writer->call(tx, *provider, computed, row->notes, p.reprice.orderableId, p.originalPrice, p.vat);
                ManualLineDiscountSyncer::rescaleForRecalcIn(tx, *discounts, computed, orderId, p.reprice.orderableId);
                written.push_back(i);
            }
            // The order's discounts go with the new prices; the written lines' own discount
            // columns then follow their allocations.
            if (!written.empty()) {
                ClearDiscountsForOrderUseCase::clearIn(tx, *clearing, orderId);
                for (const std::size_t i : written) {
                    ManualLineDiscountSyncer::resyncLegacyColumnsIn(tx, *discounts, planned[i].reprice.orderableId);
                }
                if (totals) totals->storeByIdIn(tx, orderId);
            }
            return written;
        },
        provider, calculate, writer, discounts, clearing, orderId, planned, undoing, std::move(totals));
    co_return co_await std::move(job);
}


QCoro::Task<RepriceResult> RepriceOrderLinesUseCase::call(std::optional<catalogue::PricingCustomer> customer,
                                                          std::int64_t locationId, std::string orderId,
                                                          std::optional<OrderTotalsStore> totals) {
    const OrderWithDetails order = co_await _c.orders->getOrderByIdWithDetails(orderId, locationId);
    const catalogue::PricingCustomer pricedFor = customer ? *customer : pricingCustomerOf(order);
    RepriceResult result = RepriceResult::none(pricedFor, orderId);
    if (!(co_await takesPrices(order))) co_return result;
    std::vector<Planned> planned = co_await plan(order, pricedFor, locationId);
    if (planned.empty()) co_return result;
    const std::vector<std::size_t> written = co_await write(orderId, planned, false, std::move(totals));
    for (const std::size_t index : written) result.lines.push_back(planned[index].reprice);
    result.clearedCashierDiscount = !written.empty() && repriceClearsCashierDiscount(order);
    co_return result;
}

QCoro::Task<RepriceResult> RepriceOrderLinesUseCase::preview(catalogue::PricingCustomer customer,
                                                             std::int64_t locationId, std::string orderId) {
    const OrderWithDetails order = co_await _c.orders->getOrderByIdWithDetails(orderId, locationId);
    RepriceResult result = RepriceResult::none(customer, orderId);
    if (!(co_await takesPrices(order))) co_return result;
    const std::vector<Planned> planned = co_await plan(order, customer, locationId);
    for (const auto& p : planned) result.lines.push_back(p.reprice);
    result.clearedCashierDiscount = !result.lines.empty() && repriceClearsCashierDiscount(order);
    co_return result;
}

QCoro::Task<std::int64_t> RepriceOrderLinesUseCase::undo(std::int64_t locationId, RepriceResult result) {
    if (!result.canUndo()) co_return 0;
    const OrderWithDetails order = co_await _c.orders->getOrderByIdWithDetails(result.orderId, locationId);
    if (!(pricingCustomerOf(order) == result.customer)) co_return 0;
    if (!(co_await takesPrices(order))) co_return 0;
    const LineDiscountsForOrder discounts = co_await _c.manualDiscounts->lineDiscountsForOrder(result.orderId);

    std::vector<Planned> back;
    for (const auto& moved : result.lines) {
        const auto line = std::find_if(order.orderItems.begin(), order.orderItems.end(),
                                       [&](const auto& l) { return l.orderable().id == moved.orderableId; });
        if (line == order.orderItems.end() || discounts.manualByLine.contains(moved.orderableId)) continue;
        Planned p;
        p.line = line->orderable();
        p.divisor = line->quantityDivisor();
        if (p.line.vatId) p.vat = _c.vats->getById(*p.line.vatId);
        p.originalPrice = moved.toPrice;
        p.price = moved.fromPrice;
        p.priceListId = moved.fromPriceListId;
        p.reprice = moved;
        back.push_back(std::move(p));
    }
    if (back.empty()) co_return 0;
    const std::vector<std::size_t> written = co_await write(result.orderId, back, true, std::nullopt);
    co_return static_cast<std::int64_t>(written.size());
}

}  // namespace brelo::ordering
