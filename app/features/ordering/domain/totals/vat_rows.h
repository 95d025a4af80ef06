#pragma once

// The per-rate VAT rows of fiscal receipts, printed receipts and invoices, and the check that
// negative invoice charges fit the rows of the lines.

#include <cstdint>
#include <string>
#include <vector>

namespace brelo::ordering {

// One row per VAT rate: the code ("MT_18_F" ...), the percent, the amount without VAT and the
// VAT. A plain record; its gross amount is net + VAT.
struct DetailedVatBreakdownRow {
    std::string code;
    double ratePercent = 0;
    std::int64_t netMinor = 0;
    std::int64_t vatMinor = 0;

    std::int64_t grossMinor() const { return netMinor + vatMinor; }

    // Spreads `amount` (the part of the deductible payments the lines absorb) over the rows in
    // proportion to their gross (a negative gross weighs 0), never more than the rows hold.
    // A row that takes a share is rebuilt from its lower gross: VAT at its percent, net the
    // rest. Nothing changes for an empty list, an amount of 0 or less or rows without weight.
    static std::vector<DetailedVatBreakdownRow> applyDeductible(std::int64_t amount,
                                                                const std::vector<DetailedVatBreakdownRow>& rows);

    // The rows with each extra row added into the first row of the same code and percent, in
    // place; an extra row without one is appended (and later extra rows may add into it).
    static std::vector<DetailedVatBreakdownRow> merged(const std::vector<DetailedVatBreakdownRow>& rows,
                                                       const std::vector<DetailedVatBreakdownRow>& extraRows);
};

struct FiscalChargeFit {
    // Whether the charge rows, merged one by one into the line rows, never leave a row of the
    // rate of a negative charge below a gross of 0: a negative adjustment may only reduce a
    // rate the lines (and the charges before it) fill at least as far.
    static bool fits(const std::vector<DetailedVatBreakdownRow>& chargeRows,
                     const std::vector<DetailedVatBreakdownRow>& lineRows);
};

}  // namespace brelo::ordering
