#pragma once

// The two writers of offer and buy rows outside materialising: the restore, which carries out
// the fold-back plan (siblings get their units back, rows with nowhere to go become plain lines,
// folded rows are deleted), and the void settle, which prepares an offer or buy row for a void
// of some of its units. Both write through the line store of the till's role inside the
// caller's job; neither catches a failing write.

#include "app/features/ordering/data/bxgy/bxgy_job.h"
#include "app/features/ordering/domain/bxgy/bxgy_restore_service.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/kernel/user_visible_exception.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace brelo {
class AppDatabase;
class Clock;
class DeviceRoleState;
}  // namespace brelo

namespace brelo::ordering {

class BxgyOrderableBuilder;
class DiscountApplicationsWriter;

struct BxgyRestoreQtyChange {
    std::int64_t fromQuantity = 0;
    std::int64_t toQuantity = 0;
    bool operator==(const BxgyRestoreQtyChange&) const = default;
};

struct BxgyRealRestoreResult {
    bool changed = false;  // false only without a managed row
    // Siblings that were live with units and whose quantity changed, in plan order.
    std::vector<std::pair<std::string, BxgyRestoreQtyChange>> quantityChanges;
    BxgyRestorePlan restoredSiblings;  // the plan written
    std::vector<std::string> deletedRowIds;
    std::vector<std::string> detachedOfferRowIds;
};

class BxgyRealRestoreService {
public:
    explicit BxgyRealRestoreService(std::shared_ptr<const BxgyOrderableBuilder> builder);

    // `lines`: every line of the order, deleted ones included.
    BxgyRealRestoreResult restore(const BxgyJob& job, const std::vector<OrderableModel>& lines,
                                  const BxgyRestoreService::DiscountIds& bxgyIds,
                                  const BxgyRestoreService::LinksByRow& links) const;
    // A moved row turned plain: an offer row repriced at full price without discount, and the
    // offer's discount id cleared from every moved row.
    void detach(const BxgyJob& job, const OrderableModel& row) const;

private:
    std::shared_ptr<const BxgyOrderableBuilder> _builder;
};

// A split of a void that the line's option refuses is an OfferRowVoidSplitException (the
// ordering refusals).

// How units of an order line are split off into a row of their own before a void (the
// registry hands the order lines' split).
class BxgyOfferRowSplit {
public:
    // Thrown by a split that refuses a line whose option carries its own quantity.
    class OptionQuantityRefused : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    virtual ~BxgyOfferRowSplit() = default;
    // Moves `units` units of `line` into a new row inside the job; answers the new row's id.
    virtual std::string split(const BxgyJob& job, const OrderableModel& line, std::int64_t units) const = 0;
};

class BxgyVoidSettleService {
public:
    BxgyVoidSettleService(std::shared_ptr<AppDatabase> database, std::shared_ptr<const DiscountApplicationsWriter> writer,
                          std::shared_ptr<const BxgyOfferRowSplit> split, std::shared_ptr<const DeviceRoleState> role,
                          std::shared_ptr<const Clock> clock);

    // Inside the void's own job: the id of the row the caller must void, or none when the line
    // is not an offer or buy row (the caller voids it as usual). Voiding fewer units than the
    // row holds splits them off (OfferRowVoidSplitException when the split refuses) and takes
    // them from the row's offer links, newest first; a whole row loses its links. The row to
    // void becomes a plain row at the amount it was charged.
    std::optional<std::string> settle(const BxgyJob& job, const OrderableModel& line, std::int64_t units) const;
    // The same as one job in a transaction of its own.
    QCoro::Task<std::optional<std::string>> settle(OrderableModel line, std::int64_t units) const;

    // GUI thread, before a caller's job: what `settle` needs of the till's state (the
    // writer's scope of the till's role, the instant and the device).
    struct Prepared {
        DiscountApplicationsWriter::Scope scope;
        std::int64_t nowMicros = 0;
        std::int64_t posDeviceId = 0;
    };
    Prepared prepare() const;

private:
    std::shared_ptr<AppDatabase> _database;
    std::shared_ptr<const DiscountApplicationsWriter> _writer;
    std::shared_ptr<const BxgyOfferRowSplit> _split;
    std::shared_ptr<const DeviceRoleState> _role;
    std::shared_ptr<const Clock> _clock;
};

}  // namespace brelo::ordering
