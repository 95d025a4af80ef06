#pragma once

// The totals of a sale: from its lines, its deductible payments (points, vouchers, on account)
// and the two charges of an invoiced order, every figure the till shows, prints, stores or
// sends. A pure computation on integer minor units; the use cases hold no state.

#include "app/features/order_storage/domain/order_models.h"
#include "app/features/ordering/domain/models/order_party_models.h"
#include "app/features/ordering/domain/totals/loyalty_amount_calculator.h"
#include "app/features/ordering/domain/totals/totals_records.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/kernel/currency_model.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace brelo::ordering {

using order_storage::LoyaltyDiscountDataResult;

// ---- OrderTotalsDtoX: the amounts as CurrencyModels ("EUR").
CurrencyModel totalCurrency(const OrderTotalsDto& totals);
CurrencyModel subTotalCurrency(const OrderTotalsDto& totals);
CurrencyModel vatTotalCurrency(const OrderTotalsDto& totals);
CurrencyModel feesTotalCurrency(const OrderTotalsDto& totals);
CurrencyModel discountTotalCurrency(const OrderTotalsDto& totals);
CurrencyModel originalTotalCurrency(const OrderTotalsDto& totals);
CurrencyModel refundTotalCurrency(const OrderTotalsDto& totals);
CurrencyModel paidAmountCurrency(const OrderTotalsDto& totals);
CurrencyModel remainingAmountToBePaidCurrency(const OrderTotalsDto& totals);
CurrencyModel deductiblePaymentsTotalCurrency(const OrderTotalsDto& totals);

struct OrderTotalsResult {
    OrderTotalsDto totals;
    // Display rows, with the VAT the deductible payments take off folded into each rate's
    // sales row.
    std::vector<VatBreakdownModel> vatBreakdown;
    // One row per rate, in first-seen order, before and after the deductible payments.
    std::vector<DetailedVatBreakdownRow> lineVatRows;
    std::vector<DetailedVatBreakdownRow> detailedVatRows;
    // What the deductible payments cover, lines and charges together.
    std::int64_t redeemedAmount = 0;
};

// ---- intermediate records
// The lines by kind, pointing into the list they were sorted from (valid while it is).
struct GetOrderablesTypesResult {
    OrderableRefs variants;
    OrderableRefs menuItems;
    OrderableRefs fees;
    OrderableRefs addons;
    OrderableRefs discounts;
    OrderableRefs refunds;
};

struct CalculateTotalBreakdownWithoutVatResult {
    std::int64_t itemsSubTotal = 0;
    std::int64_t feesSubTotal = 0;
    std::int64_t refundsSubTotal = 0;
    std::int64_t refundsSubTotalExcludingChildFees = 0;
};

struct CalculateTotalBreakdownWithVatResult {
    std::int64_t discountsTotal = 0;
};

struct TotalBreakdownUseCaseResult {
    CurrencyModel total;
    CurrencyModel subTotalWithoutVat;
    CurrencyModel feesWithoutVat;
    CurrencyModel refundsWithoutVat;
    CurrencyModel refundsWithoutVatExcludingChildFees;
    CurrencyModel discountsWithVat;
    std::vector<VatBreakdownModel> vatBreakdown;
    VatRowsByVatId vatRowsByVatId;
};

// The deductible payments' amounts summed, in minor units (an absent amount counts 0).
struct DeductibleTransactionsResult {
    std::int64_t total = 0;
};

struct AdjustedTotalsResult {
    CurrencyModel total;
    CurrencyModel subTotal;
    // What the lines absorb over the lines total; none when the lines total is not positive.
    DeductibleRatio deductibleRatio;
};

// ---- the steps
struct GetOrderablesTypesUseCase {
    // Undeleted lines by kind, refunds of every kind apart; tips and production messages
    // nowhere.
    GetOrderablesTypesResult call(const std::vector<OrderableModel>& lines) const;
};

struct CalculateTotalUseCase {
    // The lines total: refund and discount lines subtracted, every other line added.
    std::int64_t call(const std::vector<OrderableModel>& lines) const;
};

struct CalculateSubTotalWithVatUseCase {
    std::int64_t call(const std::vector<OrderableModel>& lines) const;
};

struct CalculateSubTotalWithoutVatUseCase {
    std::int64_t call(const std::vector<OrderableModel>& lines) const;
};

struct CalculateTotalBreakDownWithoutVatUseCase {
    CalculateTotalBreakdownWithoutVatResult call(const std::vector<OrderableModel>& lines) const;
};

struct CalculateTotalBreakDownWithVatUseCase {
    CalculateTotalBreakdownWithVatResult call(const std::vector<OrderableModel>& lines) const;
};

struct GetDeductibleTransactionsResultsFromDeductiblesUseCase {
    DeductibleTransactionsResult call(const std::vector<TransactionModel>& deductibles) const;
};

struct GetAdjustedTotalsFromDeductibleTransactionsUseCase {
    AdjustedTotalsResult call(const TotalBreakdownUseCaseResult& breakdown,
                              const DeductibleTransactionsResult& deductibles) const;
};

class TotalBreakdownUseCase {
public:
    explicit TotalBreakdownUseCase(std::shared_ptr<CalculateVatBreakdownUseCase> vatBreakdown);
    TotalBreakdownUseCaseResult call(const std::vector<OrderableModel>& lines) const;

private:
    std::shared_ptr<CalculateVatBreakdownUseCase> _vatBreakdown;
    CalculateTotalBreakDownWithoutVatUseCase _withoutVat;
    CalculateTotalBreakDownWithVatUseCase _withVat;
    GetOrderablesTypesUseCase _types;
    CalculateTotalUseCase _total;
    ConvertToCurrencyModelUseCase _currency;
};

// What the totals are computed from.
struct OrderTotalsInput {
    // Every line of the order, deleted ones and add-ons included.
    std::vector<OrderableModel> lines;
    std::vector<TransactionModel> deductibleTransactions;
    std::vector<LoyaltyDiscountDataResult> loyaltyDiscountData;
    std::optional<std::int64_t> paidAmount;
    std::int64_t bxgyDiscountTotal = 0;
    InvoiceCharge shippingCharge;
    InvoiceCharge adjustmentCharge;
    std::int64_t nonEarningSpend = 0;
};

class OrderTotalsCalculator {
public:
    OrderTotalsCalculator(std::shared_ptr<TotalBreakdownUseCase> breakdown,
                          std::shared_ptr<GetDeductibleTransactionsResultsFromDeductiblesUseCase> deductibles,
                          std::shared_ptr<GetAdjustedTotalsFromDeductibleTransactionsUseCase> adjusted,
                          std::shared_ptr<LoyaltyAmountCalculator> loyalty);

    OrderTotalsResult calculateTotals(const OrderTotalsInput& input) const;

private:
    std::shared_ptr<TotalBreakdownUseCase> _breakdown;
    std::shared_ptr<GetDeductibleTransactionsResultsFromDeductiblesUseCase> _deductibles;
    std::shared_ptr<GetAdjustedTotalsFromDeductibleTransactionsUseCase> _adjusted;
    std::shared_ptr<LoyaltyAmountCalculator> _loyalty;
};

}  // namespace brelo::ordering
