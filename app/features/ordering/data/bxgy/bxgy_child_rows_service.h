#pragma once

// A line's add-ons and production messages (child lines) follow its units into offer and buy
// rows: moved under the first row when the line gives up all its units, copied for the other
// rows, with add-ons that follow their parent's quantity resized; and they come back when the
// rows fold into a restored line. Works inside the reconciliation's job; keeps no state.

#include "app/database/converters.h"
#include "app/features/ordering/data/bxgy/bxgy_job.h"
#include "app/features/ordering/data/bxgy/bxgy_materialise_service.h"
#include "app/features/ordering/domain/bxgy/bxgy_restore_service.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brelo::ordering {

class BxgyOrderableBuilder;
class DiscountApplicationsWriter;

// (offer or buy row id, source line id) → what hangs under the row for that source.
using BxgyMovedChildren = std::map<std::pair<std::string, std::string>, std::vector<db::BxgyMovedChild>>;

class BxgyChildRowsService {
public:
    BxgyChildRowsService(std::shared_ptr<const DiscountApplicationsWriter> writer,
                         std::shared_ptr<const BxgyOrderableBuilder> builder);

    // `unitsLeft`: units each source line keeps (0 when given up whole); `before`: quantities
    // before the offer, by line id.
    BxgyMovedChildren shareOut(const BxgyJob& job, const std::map<std::string, std::int64_t>& unitsLeft,
                               const std::vector<BxgyOfferSourceDto>& sources,
                               const std::map<std::string, std::int64_t>& before) const;
    // Folds the child lines of the entry's rows back under the sibling: copies go back into their
    // origins, moved children and children added to the rows later hang under the sibling again.
    void joinBack(const BxgyJob& job, const std::string& siblingId, const BxgySiblingRestoreDto& entry,
                  const BxgyRestoreService::LinksByRow& links) const;

private:
    std::vector<OrderableModel> children(const BxgyJob& job, const std::string& lineId) const;
    std::string copy(const BxgyJob& job, const OrderableModel& child, const std::string& rowId,
                     std::int64_t quantity) const;
    void resize(const BxgyJob& job, const OrderableModel& child, std::int64_t from, std::int64_t to) const;
    void writeQuantity(const BxgyJob& job, const OrderableModel& line, std::int64_t quantity) const;

    std::shared_ptr<const DiscountApplicationsWriter> _writer;
    std::shared_ptr<const BxgyOrderableBuilder> _builder;
};

}  // namespace brelo::ordering
