#pragma once

// Writes one earned buy-X-get-Y offer into an order's lines: the offer's units come off their
// source lines (a line that keeps units is shortened, one that gives all is deleted), one buy
// row is inserted per group of alike qualifying lines and one offer row per rewarded source
// line. What was written is reported for the discount records, child lines and offer links
// that follow. Keeps no state.

#include "app/features/ordering/data/bxgy/bxgy_job.h"
#include "app/features/ordering/domain/bxgy/bxgy_records.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brelo::ordering {

class BxgyOrderableBuilder;

// One new row's units of one source line.
struct BxgyOfferSourceDto {
    std::string offerRowId;
    std::string sourceId;
    std::int64_t units = 0;

    // "BxgyOfferSourceDto(offerRowId: r1, sourceId: s1, units: 2)".
    std::string toString() const;
    std::size_t hash() const;
    bool operator==(const BxgyOfferSourceDto&) const = default;
};

struct BxgyPartialConsume {
    std::int64_t unitsBefore = 0;
    std::int64_t unitsAfter = 0;
    // A fixed-amount line only: the fixed discount that stays with the remaining units.
    std::optional<std::int64_t> leftoverDiscountAmount;
    bool operator==(const BxgyPartialConsume&) const = default;
};

struct BxgyMaterialisedDiscountedRow {
    OrderableModel row;  // as inserted
    std::int64_t rowDiscountTotal = 0;
    bool sourceConsumed = false;
    std::optional<std::string> consumedSourceId;
};

struct BxgyMaterialiseResult {
    template <typename V>
    using Ordered = std::vector<std::pair<std::string, V>>;  // by line id, in the order written

    std::vector<BxgyMaterialisedDiscountedRow> discountedRows;
    Ordered<std::string> consumedIntoBuyRow;   // source given up whole → its buy row
    Ordered<BxgyPartialConsume> partials;      // sources that kept units
    Ordered<std::string> partialIntoBuyRow;    // partly consumed source → its buy row
    std::vector<std::string> consumedIds;      // sources given up whole, in order of deletion
    std::vector<BxgyOfferSourceDto> offerSources;

    bool isConsumed(const std::string& id) const;
    const BxgyPartialConsume* partialOf(const std::string& id) const;
    // Units the row took from the source, over `offerSources`.
    std::int64_t unitsTaken(const std::string& rowId, const std::string& sourceId) const;
};

class BxgyMaterialiseService {
public:
    explicit BxgyMaterialiseService(std::shared_ptr<const BxgyOrderableBuilder> builder);

    // `lines` are the reconciliation's working lines by id; they are not changed.
    BxgyMaterialiseResult materialise(const BxgyJob& job, const std::string& orderId,
                                      const std::map<std::string, OrderableModel>& lines,
                                      const BxgyApplicationResultDto& result) const;

    // Qualifying units of different lines share a buy row only when their keys are equal.
    static std::string qualifyingKey(const OrderableModel& line);

private:
    std::shared_ptr<const BxgyOrderableBuilder> _builder;
};

}  // namespace brelo::ordering
