#pragma once

// Which order lines count in whole items, and so can be reduced one unit at a time.

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace brelo::catalogue {
class VariantsDaoContract;
}
namespace brelo::order_storage {
struct OrderableModel;
}

namespace brelo::ordering {

class WholeItemLines {
public:
    explicit WholeItemLines(std::shared_ptr<catalogue::VariantsDaoContract> variants);

    // The ids of the lines without a unit, and of the variant lines sold in their own base
    // unit whose variant is sold in items. One read at most; none when no such variant line
    // is given.
    QCoro::Task<std::set<std::string>> idsCountingWholeItems(std::vector<order_storage::OrderableModel> lines);

    // The two halves of the rule for a caller that reads inside its own job: the variant ids
    // whose sale unit must be looked up, and the answer given the ones sold in items.
    static std::set<std::int64_t> variantIdsToLookUp(const std::vector<order_storage::OrderableModel>& lines);
    static std::set<std::string> idsGiven(const std::vector<order_storage::OrderableModel>& lines,
                                          const std::set<std::int64_t>& variantIdsSoldInItems);

private:
    std::shared_ptr<catalogue::VariantsDaoContract> _variants;
};

}  // namespace brelo::ordering
