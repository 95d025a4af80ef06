#pragma once

// The money views of an order read model: its totals, tips, line totals with their add-ons
// and fees, the order-level and buy-X-get-Y discount views, the invoice charges and the VAT
// row lists of receipts, fiscal receipts and invoices. Nothing is kept: every view that needs
// the totals runs the whole calculation again, so a caller that needs several amounts reads
// `totals()` once and works from that.

#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/totals/order_totals.h"
#include "app/kernel/currency_model.h"
#include "app/kernel/money.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class VatCacheState;
}  // namespace brelo

namespace brelo::ordering {

// The saving of one buy-X-get-Y offer.
struct BxgyOfferSavingDto {
    std::string title;
    std::int64_t amount = 0;
    std::optional<std::int64_t> discountId;
    bool operator==(const BxgyOfferSavingDto&) const = default;
};

class OrderMoneyViews {
public:
    // All three must outlive the views.
    OrderMoneyViews(const OrderWithDetails& order, const OrderTotalsCalculator& calculator, const VatCacheState& vats);

    // ---- totals
    // All zero for an order without lines, whatever charges or payments it has.
    OrderTotalsDto totals() const;
    CurrencyModel total() const { return totalCurrency(totals()); }
    CurrencyModel subTotal() const { return subTotalCurrency(totals()); }
    CurrencyModel vatTotal() const { return vatTotalCurrency(totals()); }
    CurrencyModel feesTotal() const { return feesTotalCurrency(totals()); }
    CurrencyModel discountTotal() const { return discountTotalCurrency(totals()); }
    CurrencyModel originalTotal() const { return originalTotalCurrency(totals()); }
    CurrencyModel refundTotal() const { return refundTotalCurrency(totals()); }
    CurrencyModel paidAmount() const { return paidAmountCurrency(totals()); }
    CurrencyModel remainingAmountToBePaid() const { return remainingAmountToBePaidCurrency(totals()); }
    CurrencyModel deductiblePaymentsTotal() const { return deductiblePaymentsTotalCurrency(totals()); }
    std::int64_t deductibleTransactionsTotal() const;
    bool isUnpaidZeroTotalSale() const;
    // From the undeleted tip lines (refunds subtracted), not from the totals.
    std::int64_t tipTotal() const;
    Money totalWithoutTip() const;
    // The line's shown total with its add-on and fee children; none without such children.
    std::optional<Money> lineTotalWithChildren(const std::string& lineId) const;
    std::optional<Money> lineUndiscountedTotalWithChildren(const std::string& lineId) const;

    // ---- discounts
    std::optional<LineDiscountBreakdownDto> lineDiscountBreakdown(const OrderableWithDetailsDto& line) const;
    std::int64_t consolidatedOrderDiscountMinor() const;
    CurrencyModel consolidatedOrderDiscount() const;
    bool hasConsolidatedOrderDiscount() const { return consolidatedOrderDiscountMinor() > 0; }
    bool hasWholeOrderDiscount() const;
    CurrencyModel subTotalBeforeOrderDiscount() const;
    std::vector<DiscountApplication> orderLevelDiscountApplications() const;
    std::vector<BxgyOfferSavingDto> bxgyOfferSavings() const;
    bool blocksSplitItems() const { return hasWholeOrderDiscount() || hasCharges(); }

    // ---- invoice charges (zero unless the order is invoiced)
    InvoiceCharge shippingCharge() const;
    InvoiceCharge adjustmentCharge() const;
    std::int64_t invoiceShipping() const;
    std::int64_t invoiceAdjustment() const;
    bool hasCharges() const { return invoiceShipping() != 0 || invoiceAdjustment() != 0; }
    std::int64_t chargesTotal() const { return shippingCharge().gross() + adjustmentCharge().gross(); }
    std::int64_t chargesVat() const;
    std::int64_t chargedVatMinor() const;

    // ---- VAT rows
    std::vector<VatBreakdownModel> vatBreakdownList() const;
    std::vector<VatBreakdownModel> vatBreakdownWithChargesList() const;
    std::vector<DetailedVatBreakdownRow> detailedVatBreakdownList() const;
    std::vector<DetailedVatBreakdownRow> chargesVatBreakdownList() const;
    std::vector<DetailedVatBreakdownRow> receiptVatBreakdownList() const;
    std::vector<DetailedVatBreakdownRow> fiscalVatBreakdownList() const;
    std::int64_t fiscalVatMinor() const;
    bool chargesFitFiscalReceipt() const;
    // A charge whose rate the till's VAT cache does not hold.
    bool hasChargeAtUnknownRate() const;

    // The inputs of the totals calculation; the non-earning spend from the price-list switches.
    OrderTotalsInput totalsInput() const;

private:
    std::optional<OrderTotalsResult> totalsResult() const;
    std::vector<DetailedVatBreakdownRow> lineVatRows() const;
    std::vector<DetailedVatBreakdownRow> fiscalChargeRows() const;
    DetailedVatBreakdownRow chargeVatRow(const InvoiceCharge& charge) const;
    bool isInvoiced() const;
    std::int64_t nonEarningSpend() const;

    const OrderWithDetails& _order;
    const OrderTotalsCalculator& _calculator;
    const VatCacheState& _vats;
};

}  // namespace brelo::ordering
