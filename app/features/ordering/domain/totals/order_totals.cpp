#include "app/features/ordering/domain/totals/order_totals.h"

#include "app/features/ordering/domain/totals/totals_math.h"

#include <algorithm>
#include <utility>

namespace brelo::ordering {

using db::OrderableTypeEnum;

namespace {

bool isLiveLine(const OrderableModel& line) { return !line.deletedAt; }
bool isRefundLine(const OrderableModel& line) { return line.isRefund.value_or(0) == 1; }
std::int64_t lineGross(const OrderableModel& line) { return line.totalAmount.value_or(0); }
std::int64_t lineNet(const OrderableModel& line) { return line.totalAmount.value_or(0) - line.vatAmount.value_or(0); }

template <typename Lists>
std::int64_t netOfLists(const Lists& lists) {
    std::int64_t sum = 0;
    for (const auto* list : lists) {
        for (const auto* line : *list) sum += lineNet(*line);
    }
    return sum;
}

// (N − R′) × G ÷ T rounded half away from zero; the value itself when nothing scales it.
std::int64_t scaledHalfAwayTotals(std::int64_t value, std::int64_t adjusted, std::int64_t linesTotal) {
    if (linesTotal == 0 || adjusted == linesTotal) return value;
    return totals_math::roundedFraction(value, adjusted, linesTotal);
}

std::vector<VatBreakdownModel> withRedemption(const std::vector<VatBreakdownModel>& rows,
                                              const std::vector<std::pair<std::int64_t, std::int64_t>>& changes) {
    if (std::all_of(changes.begin(), changes.end(), [](const auto& change) { return change.second == 0; })) return rows;
    std::vector<VatBreakdownModel> out = rows;
    for (const auto& [vatId, change] : changes) {
        if (change == 0) continue;
        auto row = std::find_if(out.begin(), out.end(), [vatId](const VatBreakdownModel& r) {
            return r.vatRate && r.vatRate->id == vatId && !r.isRefund;
        });
        if (row != out.end()) row->total = toCurrencyModel(row->total.amount + change);
    }
    return out;
}

}  // namespace

// ---- OrderTotalsDtoX

CurrencyModel totalCurrency(const OrderTotalsDto& t) { return Money::fromInt(t.total).toCurrencyModel(); }
CurrencyModel subTotalCurrency(const OrderTotalsDto& t) { return Money::fromInt(t.subTotal).toCurrencyModel(); }
CurrencyModel vatTotalCurrency(const OrderTotalsDto& t) { return Money::fromInt(t.vatTotal).toCurrencyModel(); }
CurrencyModel feesTotalCurrency(const OrderTotalsDto& t) { return Money::fromInt(t.feesTotal).toCurrencyModel(); }
CurrencyModel discountTotalCurrency(const OrderTotalsDto& t) { return Money::fromInt(t.discountTotal).toCurrencyModel(); }
CurrencyModel originalTotalCurrency(const OrderTotalsDto& t) { return Money::fromInt(t.originalTotal).toCurrencyModel(); }
CurrencyModel refundTotalCurrency(const OrderTotalsDto& t) { return Money::fromInt(t.refundTotal).toCurrencyModel(); }
CurrencyModel paidAmountCurrency(const OrderTotalsDto& t) { return Money::fromInt(t.paidAmount).toCurrencyModel(); }
CurrencyModel remainingAmountToBePaidCurrency(const OrderTotalsDto& t) {
    return Money::fromInt(t.remainingAmountToBePaid).toCurrencyModel();
}
CurrencyModel deductiblePaymentsTotalCurrency(const OrderTotalsDto& t) {
    return Money::fromInt(t.deductiblePaymentsTotal).toCurrencyModel();
}

// ---- line classes and sums

GetOrderablesTypesResult GetOrderablesTypesUseCase::call(const std::vector<OrderableModel>& lines) const {
    GetOrderablesTypesResult out;
    for (const auto& line : lines) {
        if (!isLiveLine(line)) continue;
        if (isRefundLine(line)) {
            out.refunds.push_back(&line);
            continue;
        }
        if (!line.orderableType) continue;
        switch (*line.orderableType) {
            case OrderableTypeEnum::variant: out.variants.push_back(&line); break;
            case OrderableTypeEnum::menuItem: out.menuItems.push_back(&line); break;
            case OrderableTypeEnum::fee: out.fees.push_back(&line); break;
            case OrderableTypeEnum::discount: out.discounts.push_back(&line); break;
            case OrderableTypeEnum::addon: out.addons.push_back(&line); break;
            case OrderableTypeEnum::tip:
            case OrderableTypeEnum::productionMessage: break;
        }
    }
    return out;
}

std::int64_t CalculateTotalUseCase::call(const std::vector<OrderableModel>& lines) const {
    std::int64_t total = 0;
    for (const auto& line : lines) {
        if (!isLiveLine(line)) continue;
        const bool subtracted = isRefundLine(line) || line.orderableType == OrderableTypeEnum::discount;
        total += subtracted ? -lineGross(line) : lineGross(line);
    }
    return total;
}

std::int64_t CalculateSubTotalWithVatUseCase::call(const std::vector<OrderableModel>& lines) const {
    std::int64_t sum = 0;
    for (const auto& line : lines) {
        if (isLiveLine(line)) sum += lineGross(line);
    }
    return sum;
}

std::int64_t CalculateSubTotalWithoutVatUseCase::call(const std::vector<OrderableModel>& lines) const {
    std::int64_t sum = 0;
    for (const auto& line : lines) {
        if (isLiveLine(line)) sum += lineNet(line);
    }
    return sum;
}

CalculateTotalBreakdownWithoutVatResult CalculateTotalBreakDownWithoutVatUseCase::call(
    const std::vector<OrderableModel>& lines) const {
    const auto types = GetOrderablesTypesUseCase{}.call(lines);
    CalculateTotalBreakdownWithoutVatResult out;
    out.itemsSubTotal = netOfLists(std::vector{&types.variants, &types.menuItems, &types.addons});
    out.feesSubTotal = netOfLists(std::vector{&types.fees});
    out.refundsSubTotal = netOfLists(std::vector{&types.refunds});
    for (const auto* refund : types.refunds) {
        const bool childFee = refund->orderableType == OrderableTypeEnum::fee && refund->parentOrderableId;
        if (!childFee) out.refundsSubTotalExcludingChildFees += lineNet(*refund);
    }
    return out;
}

CalculateTotalBreakdownWithVatResult CalculateTotalBreakDownWithVatUseCase::call(
    const std::vector<OrderableModel>& lines) const {
    const auto types = GetOrderablesTypesUseCase{}.call(lines);
    CalculateTotalBreakdownWithVatResult out;
    for (const auto* discount : types.discounts) out.discountsTotal += lineGross(*discount);
    return out;
}

DeductibleTransactionsResult GetDeductibleTransactionsResultsFromDeductiblesUseCase::call(
    const std::vector<TransactionModel>& deductibles) const {
    DeductibleTransactionsResult out;
    for (const auto& transaction : deductibles) out.total += transaction.amount.value_or(0);
    return out;
}

AdjustedTotalsResult GetAdjustedTotalsFromDeductibleTransactionsUseCase::call(
    const TotalBreakdownUseCaseResult& breakdown, const DeductibleTransactionsResult& deductibles) const {
    const std::int64_t linesTotal = breakdown.total.amount;
    const std::int64_t itemsNet = breakdown.subTotalWithoutVat.amount;
    const std::int64_t paid = std::max<std::int64_t>(deductibles.total, 0);
    const std::int64_t absorbed =
        std::clamp<std::int64_t>(paid, std::min<std::int64_t>(linesTotal, 0), std::max<std::int64_t>(linesTotal, 0));
    AdjustedTotalsResult out;
    if (linesTotal > 0) out.deductibleRatio = DeductibleRatio{.part = absorbed, .whole = linesTotal};
    // N × (1 − K ÷ T) on the exact fraction N × (T − K) ÷ T.
    const std::int64_t subTotal =
        linesTotal > 0 ? totals_math::roundedFraction(itemsNet, linesTotal - absorbed, linesTotal) : itemsNet;
    out.subTotal = toCurrencyModel(subTotal);
    out.total = toCurrencyModel(linesTotal - absorbed);
    return out;
}

// ---- TotalBreakdownUseCase

TotalBreakdownUseCase::TotalBreakdownUseCase(std::shared_ptr<CalculateVatBreakdownUseCase> vatBreakdown)
    : _vatBreakdown(std::move(vatBreakdown)) {}

TotalBreakdownUseCaseResult TotalBreakdownUseCase::call(const std::vector<OrderableModel>& lines) const {
    const auto types = _types.call(lines);
    OrderableRefs vatLines;
    vatLines.reserve(lines.size());
    for (const auto* list : {&types.variants, &types.menuItems, &types.fees, &types.refunds, &types.addons}) {
        vatLines.insert(vatLines.end(), list->begin(), list->end());
    }
    auto vat = _vatBreakdown->call(vatLines);
    const auto withoutVat = _withoutVat.call(lines);
    const auto withVat = _withVat.call(lines);
    TotalBreakdownUseCaseResult out;
    out.total = _currency.call(_total.call(lines));
    out.subTotalWithoutVat = _currency.call(withoutVat.itemsSubTotal);
    out.feesWithoutVat = _currency.call(withoutVat.feesSubTotal);
    out.refundsWithoutVat = _currency.call(withoutVat.refundsSubTotal);
    out.refundsWithoutVatExcludingChildFees = _currency.call(withoutVat.refundsSubTotalExcludingChildFees);
    out.discountsWithVat = _currency.call(withVat.discountsTotal);
    out.vatBreakdown = std::move(vat.vatBreakdown);
    out.vatRowsByVatId = std::move(vat.rowsByVatId);
    return out;
}

// ---- OrderTotalsCalculator

OrderTotalsCalculator::OrderTotalsCalculator(
    std::shared_ptr<TotalBreakdownUseCase> breakdown,
    std::shared_ptr<GetDeductibleTransactionsResultsFromDeductiblesUseCase> deductibles,
    std::shared_ptr<GetAdjustedTotalsFromDeductibleTransactionsUseCase> adjusted,
    std::shared_ptr<LoyaltyAmountCalculator> loyalty)
    : _breakdown(std::move(breakdown)), _deductibles(std::move(deductibles)), _adjusted(std::move(adjusted)),
      _loyalty(std::move(loyalty)) {}

OrderTotalsResult OrderTotalsCalculator::calculateTotals(const OrderTotalsInput& input) const {
    // 1. the breakdown of the lines
    const auto breakdown = _breakdown->call(input.lines);
    const std::int64_t linesTotal = breakdown.total.amount;
    const std::int64_t itemsNet = breakdown.subTotalWithoutVat.amount;
    const std::int64_t refundsNetWithoutChildFees = breakdown.refundsWithoutVatExcludingChildFees.amount;
    const std::int64_t discountLinesGross = breakdown.discountsWithVat.amount;

    // 2.-3. the deductible payments and what the lines absorb of them
    const auto deductibles = _deductibles->call(input.deductibleTransactions);
    const std::int64_t paid = std::max<std::int64_t>(deductibles.total, 0);
    const auto adjusted = _adjusted->call(breakdown, deductibles);
    const std::int64_t adjustedTotal = adjusted.total.amount;
    const std::int64_t absorbed = linesTotal - adjustedTotal;

    // 4.-5. the VAT rows after the absorbed amount, and the display rows with its VAT change
    OrderTotalsResult result;
    result.lineVatRows.reserve(breakdown.vatRowsByVatId.size());
    for (const auto& [id, row] : breakdown.vatRowsByVatId) result.lineVatRows.push_back(row);
    result.detailedVatRows = DetailedVatBreakdownRow::applyDeductible(absorbed, result.lineVatRows);
    std::vector<std::pair<std::int64_t, std::int64_t>> vatChanges;
    vatChanges.reserve(result.lineVatRows.size());
    for (std::size_t i = 0; i < result.lineVatRows.size(); ++i) {
        vatChanges.emplace_back(breakdown.vatRowsByVatId[i].first,
                                result.detailedVatRows[i].vatMinor - result.lineVatRows[i].vatMinor);
    }
    result.vatBreakdown = withRedemption(breakdown.vatBreakdown, vatChanges);

    // 6. the loyalty discounts
    std::vector<pricing_storage::DiscountModel> loyaltyDiscounts;
    loyaltyDiscounts.reserve(input.loyaltyDiscountData.size());
    for (const auto& data : input.loyaltyDiscountData) {
        pricing_storage::DiscountModel discount;
        discount.id = data.discountId;
        discount.maximumAmount = data.maximumAmount;
        discount.applyOnBlocks = data.applyOnBlocks;
        discount.generateLoyalty = data.generateLoyalty;
        loyaltyDiscounts.push_back(std::move(discount));
    }

    // 7.-10. the stored sub-total, the charges still due and the total
    const std::int64_t refundExcludedSubTotal =
        scaledHalfAwayTotals(itemsNet - refundsNetWithoutChildFees, adjustedTotal, linesTotal);
    const std::int64_t charges = input.shippingCharge.gross() + input.adjustmentCharge.gross();
    const std::int64_t unabsorbed = paid - absorbed;
    const std::int64_t chargesDue = charges <= 0 || unabsorbed <= 0 ? charges : charges - std::min(charges, unabsorbed);
    const std::int64_t total = adjustedTotal + chargesDue;

    // 11.-12. the loyalty amount
    const std::int64_t base = linesTotal + charges;
    const DeductibleRatio loyaltyRatio =
        charges != 0 && base > 0 ? DeductibleRatio{.part = base - total, .whole = base} : adjusted.deductibleRatio;
    const std::int64_t loyalty =
        _loyalty->calculate(total, loyaltyDiscounts, input.nonEarningSpend, base, loyaltyRatio);

    // 13.-14.
    std::int64_t vatTotal =
        input.shippingCharge.vatMinor.value_or(0) + input.adjustmentCharge.vatMinor.value_or(0);
    for (const auto& row : result.detailedVatRows) vatTotal += row.vatMinor;
    const std::int64_t paidAmount = input.paidAmount.value_or(0);

    auto& totals = result.totals;
    totals.total = total;
    totals.subTotal = adjusted.subTotal.amount;
    totals.refundExcludedSubTotal = refundExcludedSubTotal;
    totals.vatTotal = vatTotal;
    totals.feesTotal = breakdown.feesWithoutVat.amount;
    totals.discountTotal = input.bxgyDiscountTotal + discountLinesGross;
    totals.originalTotal = discountLinesGross + linesTotal + charges;
    totals.refundTotal = breakdown.refundsWithoutVat.amount;
    totals.loyaltyTotal = loyalty;
    totals.deductiblePaymentsTotal = paid;
    totals.paidAmount = paidAmount;
    totals.remainingAmountToBePaid = total + paid - paidAmount;
    totals.tipTotal = 0;
    totals.chargesDue = chargesDue;
    totals.redeemableTotal = std::max<std::int64_t>(linesTotal, 0) + charges;
    result.redeemedAmount = base - total;
    return result;
}

}  // namespace brelo::ordering
