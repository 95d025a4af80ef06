#include "app/features/ordering/domain/totals/vat_breakdown.h"

#include "app/data/app_caches.h"
#include "app/features/ordering/domain/totals/malta_vat.h"
#include "app/kernel/currency_model.h"
#include "app/kernel/vat.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace brelo::ordering {

namespace {

// What one line or pack share adds to the rows of its rate.
struct VatBreakdownItem {
    std::int64_t vatId = 0;
    bool isRefund = false;
    std::int64_t net = 0;
    std::int64_t vat = 0;
};

struct VatBreakdownPairRow {
    std::int64_t vatId = 0;
    bool isRefund = false;
    std::int64_t vat = 0;
};

template <typename Entry>
Entry* findByVatId(std::vector<Entry>& entries, std::int64_t vatId) {
    for (auto& entry : entries) {
        if (entry.first == vatId) return &entry;
    }
    return nullptr;
}

}  // namespace

// ---- InvoiceCharge

std::int64_t InvoiceCharge::net() const { return amountIncludesVat ? amount - vatMinor.value_or(0) : amount; }

std::int64_t InvoiceCharge::gross() const { return vatMinor ? net() + *vatMinor : net(); }

InvoiceCharge InvoiceCharge::priced(std::int64_t amount, bool amountIncludesVat, std::optional<std::int64_t> percent,
                                    std::optional<std::int64_t> vatId) {
    InvoiceCharge charge;
    charge.amount = amount;
    charge.amountIncludesVat = amountIncludesVat;
    if (percent && vatId) {
        charge.vatId = vatId;
        charge.vatMinor = chargeVatMinor(amount, *percent, amountIncludesVat);
    }
    return charge;
}

DetailedVatBreakdownRow InvoiceCharge::fiscalRow(const std::string& code, double ratePercent) const {
    if (!vatId) {
        return DetailedVatBreakdownRow{.code = std::string(maltaVatCodeText(MaltaVatCode::exempt)),
                                       .ratePercent = 0,
                                       .netMinor = amount,
                                       .vatMinor = 0};
    }
    return DetailedVatBreakdownRow{.code = code, .ratePercent = ratePercent, .netMinor = net(), .vatMinor = vatMinor.value_or(0)};
}

// ---- CalculateVatUseCase

std::int64_t CalculateVatUseCase::call(const std::optional<VatModel>& rate, const Money& totalDiscountedPrice) const {
    if (!rate) return 0;
    const auto percent = rate->percent();
    if (!percent) return 0;
    return inclusiveVatMinor(totalDiscountedPrice.minorUnitsAsInt(), static_cast<double>(*percent));
}

std::int64_t CalculateVatUseCase::call(const std::optional<VatModel>& rate, std::int64_t discountedUnitPrice,
                                       double quantity) const {
    return call(rate, Money::fromInt(discountedUnitPrice) * quantity);
}

// ---- PackRateShares

std::vector<PackLineBreakdown> NoPackRateShares::of(const OrderableRefs& /*lines*/) const { return {}; }

// ---- CalculateVatBreakdownUseCase

CalculateVatBreakdownUseCase::CalculateVatBreakdownUseCase(std::shared_ptr<VatCacheState> vats,
                                                           std::shared_ptr<PackRateShares> packs)
    : _vats(std::move(vats)), _packs(packs ? std::move(packs) : std::make_shared<NoPackRateShares>()) {}

CalculateVatBreakdownUseCaseResult CalculateVatBreakdownUseCase::call(const std::vector<OrderableModel>& lines) const {
    OrderableRefs refs;
    refs.reserve(lines.size());
    for (const auto& line : lines) refs.push_back(&line);
    return call(refs);
}

CalculateVatBreakdownUseCaseResult CalculateVatBreakdownUseCase::call(const OrderableRefs& lines) const {
    std::vector<VatBreakdownItem> items;
    items.reserve(lines.size());
    for (const auto* ref : lines) {
        const OrderableModel& line = *ref;
        if (line.deletedAt || !line.vatId) continue;
        const std::int64_t gross = line.totalAmount.value_or(0);
        const std::int64_t vat = line.vatAmount.value_or(0);
        items.push_back({*line.vatId, line.isRefund.value_or(0) == 1, gross - vat, vat});
    }
    for (const auto& pack : _packs->of(lines)) {
        const bool refund = pack.packLine.isRefund.value_or(0) == 1;
        for (const auto& share : pack.shares) items.push_back({share.vatId, refund, share.gross - share.vat, share.vat});
    }

    CalculateVatBreakdownUseCaseResult result;
    std::vector<std::int64_t> ids;
    for (const auto& item : items) {
        if (std::find(ids.begin(), ids.end(), item.vatId) == ids.end()) ids.push_back(item.vatId);
    }
    if (ids.empty()) return result;

    std::vector<std::pair<std::int64_t, VatRateModel>> rates;
    for (const auto& vat : _vats->getByIds(ids)) {
        rates.emplace_back(vat.id, VatRateModel{.id = vat.id,
                                                .code = vat.code,
                                                .value = static_cast<double>(vat.value) / 100.0,
                                                .name = vat.name,
                                                .rate = static_cast<double>(vat.value)});
    }

    std::vector<VatBreakdownPairRow> pairs;
    for (const auto& item : items) {
        const auto* rate = findByVatId(rates, item.vatId);
        if (!rate) continue;
        const std::int64_t sign = item.isRefund ? -1 : 1;
        auto* row = findByVatId(result.rowsByVatId, item.vatId);
        if (!row) {
            result.rowsByVatId.emplace_back(
                item.vatId, DetailedVatBreakdownRow{.code = rate->second.code, .ratePercent = rate->second.rate});
            row = &result.rowsByVatId.back();
        }
        row->second.netMinor += sign * item.net;
        row->second.vatMinor += sign * item.vat;
        auto pair = std::find_if(pairs.begin(), pairs.end(), [&item](const VatBreakdownPairRow& p) {
            return p.vatId == item.vatId && p.isRefund == item.isRefund;
        });
        if (pair == pairs.end()) pair = pairs.insert(pairs.end(), VatBreakdownPairRow{item.vatId, item.isRefund, 0});
        pair->vat += item.vat;
    }

    result.vatBreakdown.reserve(pairs.size());
    for (const auto& pair : pairs) {
        result.vatBreakdown.push_back(VatBreakdownModel{.total = toCurrencyModel(pair.vat),
                                                        .vatRate = findByVatId(rates, pair.vatId)->second,
                                                        .isRefund = pair.isRefund});
    }
    for (const auto& [id, row] : result.rowsByVatId) result.vatTotal += row.vatMinor;
    return result;
}

}  // namespace brelo::ordering
