#include "app/features/ordering/domain/totals/order_money_views.h"

#include "app/data/app_caches.h"
#include "app/features/ordering/domain/bxgy/cart_slice_builder.h"

#include <algorithm>

namespace brelo::ordering {

using db::DiscountTargetSelectionEnum;
using db::DiscountTypeEnum;
using db::OrderableTypeEnum;

namespace {

bool isOrderLevelValueType(const DiscountApplication& application) {
    return application.valueType == DiscountTypeEnum::percentage || application.valueType == DiscountTypeEnum::fixedAmount;
}

bool isCustomOrderDiscount(const DiscountApplication& application) {
    return !application.discountId && application.code == "CUSTOM" && application.value &&
           application.targetSelection != DiscountTargetSelectionEnum::explicit_ && isOrderLevelValueType(application);
}

bool isPricedChild(const OrderableWithDetailsDto& line) {
    const auto type = line.orderableType();
    return type == OrderableTypeEnum::addon || type == OrderableTypeEnum::fee;
}

}  // namespace

OrderMoneyViews::OrderMoneyViews(const OrderWithDetails& order, const OrderTotalsCalculator& calculator,
                                 const VatCacheState& vats)
    : _order(order), _calculator(calculator), _vats(vats) {}

// ---- totals

std::int64_t OrderMoneyViews::nonEarningSpend() const {
    const auto& nonEarning = _order.priceListSwitches.nonEarning();
    if (nonEarning.empty()) return 0;
    std::int64_t spend = 0;
    for (const auto& line : _order.orderItems) {
        const auto& row = line.orderable();
        if (row.deletedAt || !row.priceListId || !nonEarning.contains(*row.priceListId)) continue;
        const std::int64_t amount = row.totalAmount.value_or(0);
        spend += row.isRefund.value_or(0) == 1 ? -amount : amount;
    }
    return spend;
}

OrderTotalsInput OrderMoneyViews::totalsInput() const {
    return OrderTotalsInput{.lines = _order.allOrderables(),
                            .deductibleTransactions = _order.deductibleTransactions,
                            .loyaltyDiscountData = _order.loyaltyDiscountData,
                            .paidAmount = _order.order.paidAmount,
                            .bxgyDiscountTotal = _order.bxgyDiscountTotal,
                            .shippingCharge = shippingCharge(),
                            .adjustmentCharge = adjustmentCharge(),
                            .nonEarningSpend = nonEarningSpend()};
}

std::optional<OrderTotalsResult> OrderMoneyViews::totalsResult() const {
    if (_order.orderItems.empty()) return std::nullopt;
    return _calculator.calculateTotals(totalsInput());
}

OrderTotalsDto OrderMoneyViews::totals() const {
    auto result = totalsResult();
    return result ? result->totals : OrderTotalsDto{};
}

std::int64_t OrderMoneyViews::deductibleTransactionsTotal() const {
    std::int64_t sum = 0;
    for (const auto& transaction : _order.deductibleTransactions) sum += transaction.amount.value_or(0);
    return sum;
}

bool OrderMoneyViews::isUnpaidZeroTotalSale() const {
    return !_order.orderItems.empty() && totals().total == 0 && _order.order.paymentStatus != db::PaymentStatusEnum::paid;
}

std::int64_t OrderMoneyViews::tipTotal() const {
    std::int64_t sum = 0;
    for (const auto& line : _order.orderItems) {
        const auto& row = line.orderable();
        if (row.deletedAt || row.orderableType != OrderableTypeEnum::tip) continue;
        const std::int64_t amount = row.totalAmount.value_or(0);
        sum += row.isRefund.value_or(0) == 1 ? -amount : amount;
    }
    return sum;
}

Money OrderMoneyViews::totalWithoutTip() const { return Money::fromInt(totals().total - tipTotal()); }

namespace {

std::int64_t moneyViewsShownTotal(const OrderableModel& row, const std::optional<LineDiscountBreakdownDto>& breakdown) {
    if (breakdown) return breakdown->manualTotalAmount;
    if (row.totalAmount) return *row.totalAmount;
    const std::int64_t unit = row.discountedUnitPrice.value_or(row.unitPrice.value_or(0));
    return row.quantity ? unit * *row.quantity : unit;
}

}  // namespace

std::optional<Money> OrderMoneyViews::lineTotalWithChildren(const std::string& lineId) const {
    std::vector<OrderableWithDetailsDto> children;
    for (auto& child : _order.getShownChildrenForItem(lineId)) {
        if (isPricedChild(child)) children.push_back(std::move(child));
    }
    if (children.empty()) return std::nullopt;
    const auto line = std::find_if(_order.orderItems.begin(), _order.orderItems.end(),
                                   [&lineId](const OrderableWithDetailsDto& l) { return l.orderable().id == lineId; });
    if (line == _order.orderItems.end()) return std::nullopt;
    std::int64_t sum = moneyViewsShownTotal(line->orderable(), lineDiscountBreakdown(*line));
    for (const auto& child : children) sum += moneyViewsShownTotal(child.orderable(), lineDiscountBreakdown(child));
    return Money::fromInt(sum);
}

std::optional<Money> OrderMoneyViews::lineUndiscountedTotalWithChildren(const std::string& lineId) const {
    std::vector<OrderableWithDetailsDto> children;
    for (auto& child : _order.getShownChildrenForItem(lineId)) {
        if (isPricedChild(child)) children.push_back(std::move(child));
    }
    if (children.empty()) return std::nullopt;
    const auto line = std::find_if(_order.orderItems.begin(), _order.orderItems.end(),
                                   [&lineId](const OrderableWithDetailsDto& l) { return l.orderable().id == lineId; });
    if (line == _order.orderItems.end()) return std::nullopt;
    const auto undiscounted = [](const OrderableModel& row) {
        return row.undiscountedTotal ? *row.undiscountedTotal : moneyViewsShownTotal(row, std::nullopt);
    };
    std::int64_t sum = undiscounted(line->orderable());
    for (const auto& child : children) sum += undiscounted(child.orderable());
    return Money::fromInt(sum);
}

// ---- discounts

std::optional<LineDiscountBreakdownDto> OrderMoneyViews::lineDiscountBreakdown(const OrderableWithDetailsDto& line) const {
    const auto& id = line.orderable().id;
    if (!id) return std::nullopt;
    const auto found = _order.lineDiscountBreakdownByOrderableId.find(*id);
    if (found == _order.lineDiscountBreakdownByOrderableId.end()) return std::nullopt;
    return found->second;
}

std::int64_t OrderMoneyViews::consolidatedOrderDiscountMinor() const {
    std::int64_t sum = 0;
    for (const auto& [id, breakdown] : _order.lineDiscountBreakdownByOrderableId) sum += breakdown.orderLevelMinor;
    return sum;
}

CurrencyModel OrderMoneyViews::consolidatedOrderDiscount() const { return toCurrencyModel(consolidatedOrderDiscountMinor()); }

bool OrderMoneyViews::hasWholeOrderDiscount() const {
    if (hasConsolidatedOrderDiscount()) return true;
    return std::any_of(_order.discountApplications.begin(), _order.discountApplications.end(),
                       [](const DiscountApplication& a) { return a.targetSelection == DiscountTargetSelectionEnum::all; });
}

CurrencyModel OrderMoneyViews::subTotalBeforeOrderDiscount() const {
    return toCurrencyModel(totals().subTotal + consolidatedOrderDiscountMinor());
}

std::vector<DiscountApplication> OrderMoneyViews::orderLevelDiscountApplications() const {
    std::vector<DiscountApplication> out;
    for (const auto& application : _order.discountApplications) {
        if (application.targetSelection != DiscountTargetSelectionEnum::all || !isOrderLevelValueType(application)) continue;
        if (application.totalAllocatedAmount.value_or(0) != 0 || isCustomOrderDiscount(application)) out.push_back(application);
    }
    return out;
}

std::vector<BxgyOfferSavingDto> OrderMoneyViews::bxgyOfferSavings() const {
    const std::int64_t bxgyTotal = _order.bxgyDiscountTotal;
    if (bxgyTotal < 1) return {};
    std::vector<BxgyOfferSavingDto> entries;
    for (const auto& application : _order.discountApplications) {
        const std::int64_t allocated = application.totalAllocatedAmount.value_or(0);
        if (application.valueType != DiscountTypeEnum::buyXGetY || allocated <= 0) continue;
        auto entry = std::find_if(entries.begin(), entries.end(), [&application](const BxgyOfferSavingDto& e) {
            return e.discountId == application.discountId;
        });
        if (entry != entries.end()) {
            entry->amount += allocated;
            continue;
        }
        std::optional<std::string> code;
        std::optional<std::string> description;
        if (application.discountId) {
            if (const auto context = _order.bxgyContextByDiscountId.find(*application.discountId);
                context != _order.bxgyContextByDiscountId.end()) {
                code = context->second.discount.code;
                description = context->second.discount.description;
            }
        }
        entries.push_back(BxgyOfferSavingDto{.title = bxgyOfferName(code, description, application.title),
                                             .amount = allocated,
                                             .discountId = application.discountId});
    }
    std::int64_t sum = 0;
    for (const auto& entry : entries) sum += entry.amount;
    if (!entries.empty() && sum == bxgyTotal) return entries;
    return {BxgyOfferSavingDto{.title = "Offers", .amount = bxgyTotal, .discountId = std::nullopt}};
}

// ---- invoice charges

bool OrderMoneyViews::isInvoiced() const { return !_order.order.invoiceId.value_or("").empty(); }

InvoiceCharge OrderMoneyViews::shippingCharge() const {
    if (!isInvoiced()) return InvoiceCharge{};
    const auto& order = _order.order;
    return InvoiceCharge{.amount = order.shippingTotal.value_or(0),
                         .vatId = order.shippingVatId,
                         .vatMinor = order.shippingVatMinor,
                         .amountIncludesVat = order.unitPriceIncludesVat.value_or(true)};
}

InvoiceCharge OrderMoneyViews::adjustmentCharge() const {
    if (!isInvoiced()) return InvoiceCharge{};
    const auto& order = _order.order;
    return InvoiceCharge{.amount = order.adjustment.value_or(0),
                         .vatId = order.adjustmentVatId,
                         .vatMinor = order.adjustmentVatMinor,
                         .amountIncludesVat = order.unitPriceIncludesVat.value_or(true)};
}

std::int64_t OrderMoneyViews::invoiceShipping() const { return isInvoiced() ? _order.order.shippingTotal.value_or(0) : 0; }

std::int64_t OrderMoneyViews::invoiceAdjustment() const { return isInvoiced() ? _order.order.adjustment.value_or(0) : 0; }

std::int64_t OrderMoneyViews::chargesVat() const {
    return shippingCharge().vatMinor.value_or(0) + adjustmentCharge().vatMinor.value_or(0);
}

std::int64_t OrderMoneyViews::chargedVatMinor() const {
    std::int64_t sum = chargesVat();
    for (const auto& row : detailedVatBreakdownList()) sum += row.vatMinor;
    return sum;
}

// ---- VAT rows

std::vector<VatBreakdownModel> OrderMoneyViews::vatBreakdownList() const {
    auto result = totalsResult();
    return result ? std::move(result->vatBreakdown) : std::vector<VatBreakdownModel>{};
}

std::vector<VatBreakdownModel> OrderMoneyViews::vatBreakdownWithChargesList() const {
    std::vector<InvoiceCharge> relevant;
    for (auto charge : {shippingCharge(), adjustmentCharge()}) {
        if (charge.vatId && charge.vatMinor.value_or(0) != 0) relevant.push_back(std::move(charge));
    }
    auto rows = vatBreakdownList();
    for (const auto& charge : relevant) {
        const std::int64_t vat = *charge.vatMinor;
        auto row = std::find_if(rows.begin(), rows.end(), [&charge](const VatBreakdownModel& r) {
            return r.vatRate && r.vatRate->id == *charge.vatId && !r.isRefund;
        });
        if (row != rows.end()) {
            row->total = toCurrencyModel(row->total.amount + vat);
            continue;
        }
        VatBreakdownModel added{.total = toCurrencyModel(vat), .vatRate = std::nullopt, .isRefund = false};
        if (const auto known = _vats.getById(*charge.vatId)) {
            added.vatRate = VatRateModel{.id = *charge.vatId,
                                         .code = known->code,
                                         .value = static_cast<double>(known->value) / 100.0,
                                         .name = known->name,
                                         .rate = static_cast<double>(known->value)};
        }
        rows.push_back(std::move(added));
    }
    return rows;
}

std::vector<DetailedVatBreakdownRow> OrderMoneyViews::detailedVatBreakdownList() const {
    auto result = totalsResult();
    return result ? std::move(result->detailedVatRows) : std::vector<DetailedVatBreakdownRow>{};
}

std::vector<DetailedVatBreakdownRow> OrderMoneyViews::lineVatRows() const {
    auto result = totalsResult();
    return result ? std::move(result->lineVatRows) : std::vector<DetailedVatBreakdownRow>{};
}

DetailedVatBreakdownRow OrderMoneyViews::chargeVatRow(const InvoiceCharge& charge) const {
    const auto vat = charge.vatId ? _vats.getById(*charge.vatId) : std::nullopt;
    return charge.fiscalRow(vat ? vat->code : std::string(), vat ? static_cast<double>(vat->value) : 0.0);
}

std::vector<DetailedVatBreakdownRow> OrderMoneyViews::chargesVatBreakdownList() const {
    std::vector<DetailedVatBreakdownRow> rows;
    for (const auto& charge : {shippingCharge(), adjustmentCharge()}) {
        if (charge.vatId && charge.amount != 0) rows.push_back(chargeVatRow(charge));
    }
    return rows;
}

std::vector<DetailedVatBreakdownRow> OrderMoneyViews::fiscalChargeRows() const {
    std::vector<DetailedVatBreakdownRow> rows;
    for (const auto& charge : {shippingCharge(), adjustmentCharge()}) {
        if (charge.amount != 0) rows.push_back(chargeVatRow(charge));
    }
    return rows;
}

std::vector<DetailedVatBreakdownRow> OrderMoneyViews::receiptVatBreakdownList() const {
    return DetailedVatBreakdownRow::merged(detailedVatBreakdownList(), chargesVatBreakdownList());
}

std::vector<DetailedVatBreakdownRow> OrderMoneyViews::fiscalVatBreakdownList() const {
    const auto result = totalsResult();
    const std::vector<DetailedVatBreakdownRow> lineRows = result ? result->lineVatRows : std::vector<DetailedVatBreakdownRow>{};
    const std::int64_t redeemed = result ? result->redeemedAmount : 0;
    return DetailedVatBreakdownRow::applyDeductible(redeemed, DetailedVatBreakdownRow::merged(lineRows, fiscalChargeRows()));
}

std::int64_t OrderMoneyViews::fiscalVatMinor() const {
    std::int64_t sum = 0;
    for (const auto& row : fiscalVatBreakdownList()) sum += row.vatMinor;
    return sum;
}

bool OrderMoneyViews::chargesFitFiscalReceipt() const {
    const auto chargeRows = fiscalChargeRows();
    if (std::all_of(chargeRows.begin(), chargeRows.end(), [](const DetailedVatBreakdownRow& r) { return r.grossMinor() >= 0; })) {
        return true;
    }
    return FiscalChargeFit::fits(chargeRows, lineVatRows());
}

bool OrderMoneyViews::hasChargeAtUnknownRate() const {
    const auto rows = fiscalChargeRows();
    return std::any_of(rows.begin(), rows.end(), [](const DetailedVatBreakdownRow& r) { return r.code.empty(); });
}

}  // namespace brelo::ordering
