#pragma once

// What a line addition reads of the catalogue and the sale's payments, inside its own job.

#include "app/database/converters.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

class TotalLabelFlags;

namespace addition_reads {

// The label type of a weighed-scale code that is not one of the variant's own codes: a custom
// weight or custom price label; none otherwise.
std::optional<db::SkuTypeEnum> scaleLabelType(db::Executor& executor, const std::string& barcode,
                                              std::int64_t variantId);

// Whether the code is a total label of the variant: a total-label code carrying a value, not a
// code of its own, not a known code, and whose item code is one of the variant's.
bool isTotalLabelFor(db::Executor& executor, const TotalLabelFlags& flags, const std::string& barcode,
                     std::int64_t variantId);

struct TotalLabel {
    std::int64_t locationPrice = 0;
    std::int64_t total = 0;
};
// The variant's price at the location and the label's total, for a total label of the variant.
std::optional<TotalLabel> totalLabelOf(db::Executor& executor, const TotalLabelFlags& flags,
                                       const std::string& barcode, std::int64_t variantId, std::int64_t locationId,
                                       std::int64_t posDeviceId);

ResolvedQuantityUnit variantUnit(db::Executor& executor, std::int64_t variantId);
ResolvedQuantityUnit menuItemUnit(db::Executor& executor, std::int64_t menuItemId);

// The lines among the ids that a live payment covers.
std::set<std::string> paidLineIds(db::Executor& executor, const std::vector<std::string>& lineIds);

}  // namespace addition_reads
}  // namespace brelo::ordering
