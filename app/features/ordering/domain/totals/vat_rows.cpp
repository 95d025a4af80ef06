#include "app/features/ordering/domain/totals/vat_rows.h"

#include "app/features/ordering/domain/totals/totals_math.h"
#include "app/kernel/vat.h"

#include <algorithm>
#include <cstddef>

namespace brelo::ordering {

namespace {

DetailedVatBreakdownRow* findSameRateRow(std::vector<DetailedVatBreakdownRow>& rows, const DetailedVatBreakdownRow& like) {
    for (auto& row : rows) {
        if (row.code == like.code && row.ratePercent == like.ratePercent) return &row;
    }
    return nullptr;
}

void mergeVatRowInto(std::vector<DetailedVatBreakdownRow>& rows, const DetailedVatBreakdownRow& extra) {
    if (auto* row = findSameRateRow(rows, extra)) {
        row->netMinor += extra.netMinor;
        row->vatMinor += extra.vatMinor;
    } else {
        rows.push_back(extra);
    }
}

}  // namespace

std::vector<DetailedVatBreakdownRow> DetailedVatBreakdownRow::applyDeductible(
    std::int64_t amount, const std::vector<DetailedVatBreakdownRow>& rows) {
    if (rows.empty() || amount <= 0) return rows;
    std::vector<std::int64_t> weights;
    weights.reserve(rows.size());
    std::int64_t weightSum = 0;
    for (const auto& row : rows) {
        weights.push_back(std::max<std::int64_t>(row.grossMinor(), 0));
        weightSum += weights.back();
    }
    if (weightSum <= 0) return rows;
    const auto shares = totals_math::distributeLargestRemainder(std::min(amount, weightSum), weights);
    std::vector<DetailedVatBreakdownRow> out = rows;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (shares[i] == 0) continue;
        auto& row = out[i];
        const std::int64_t gross = row.grossMinor() - shares[i];
        row.vatMinor = row.ratePercent > 0 ? inclusiveVatMinor(gross, row.ratePercent) : 0;
        row.netMinor = gross - row.vatMinor;
    }
    return out;
}

std::vector<DetailedVatBreakdownRow> DetailedVatBreakdownRow::merged(
    const std::vector<DetailedVatBreakdownRow>& rows, const std::vector<DetailedVatBreakdownRow>& extraRows) {
    if (extraRows.empty()) return rows;
    std::vector<DetailedVatBreakdownRow> out = rows;
    for (const auto& extra : extraRows) mergeVatRowInto(out, extra);
    return out;
}

bool FiscalChargeFit::fits(const std::vector<DetailedVatBreakdownRow>& chargeRows,
                           const std::vector<DetailedVatBreakdownRow>& lineRows) {
    std::vector<DetailedVatBreakdownRow> running = lineRows;
    for (const auto& charge : chargeRows) {
        mergeVatRowInto(running, charge);
        if (charge.grossMinor() >= 0) continue;
        if (const auto* row = findSameRateRow(running, charge); row && row->grossMinor() < 0) return false;
    }
    return true;
}

}  // namespace brelo::ordering
