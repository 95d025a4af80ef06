#pragma once

// Buy-X-get-Y offers: which discounts are offers, which reward on separate get items, which
// keep order-level discounts off their lines, the offers behind a list of discounts, and the
// live automatic offers the till evaluates by itself. Synchronous functions run inside a job
// on the executor they are given; the contract sends them to the database as one job each and
// reads "now" from the clock.
//
// The offer join: `discounts` with their live rules (`deleted_at` NULL) where the discount's
// type is "BUY_X_GET_Y" exactly; the discount's own deletion, activity and dates are not
// looked at there.

#include "app/database/database.h"
#include "app/database/executor.h"
#include "app/features/pricing_storage/domain/discount_model.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::pricing_storage {

class BxgyRulesDao {
public:
    BxgyRulesDao() = delete;

    using DiscountIds = std::set<std::int64_t>;

    // The discounts of the offer join.
    static DiscountIds getBxgyDiscountIds(db::Executor& executor);
    // Offers rewarding separate get items: reward type neither "PERCENTAGE_EACH" nor
    // "BUNDLE_PRICE" (none counts as separate).
    static DiscountIds getSeparateGetItemBxgyIds(db::Executor& executor);
    // Offers that keep order-level discounts off their lines: the combine flag 0, or unset
    // with a reward on the bought units ("PERCENTAGE_EACH", "BUNDLE_PRICE").
    static DiscountIds getOrderDiscountBlockingBxgyIds(db::Executor& executor);
    // The offers of `discountIds` (any type) with their live rule, entitled items and
    // requisites, and no exclusions; for two live rules the last one read stays.
    static std::map<std::int64_t, BxgyDiscountDto> getByDiscountIds(db::Executor& executor,
                                                                     const std::vector<std::int64_t>& discountIds);
    // The offers the till applies by itself at `nowMicros`: active, automatic, not deleted,
    // type "BUY_X_GET_Y", offered on "POS" (tested with EXISTS: one record per live rule),
    // started at or before now and expiring after now; with entitled items, requisites and
    // exclusions.
    static std::vector<BxgyDiscountDto> getActiveAutomaticBxgyForPos(db::Executor& executor, std::int64_t nowMicros);

    // Whether a discount whose `valid_from` is `validFrom` has started at `nowMicros`: blank
    // or none has; an ISO-8601 date or date-time (UTC when it names no zone) has when it is
    // not after now; any other text has not.
    static bool hasStarted(const std::optional<std::string>& validFrom, std::int64_t nowMicros);
};

class BxgyRulesDaoContract {
public:
    using DiscountIds = BxgyRulesDao::DiscountIds;
    virtual ~BxgyRulesDaoContract() = default;

    virtual QCoro::Task<DiscountIds> getBxgyDiscountIds() = 0;
    virtual QCoro::Task<std::map<std::int64_t, BxgyDiscountDto>> getByDiscountIds(
        std::vector<std::int64_t> discountIds) = 0;
    virtual QCoro::Task<DiscountIds> getSeparateGetItemBxgyIds() = 0;
    virtual QCoro::Task<DiscountIds> getOrderDiscountBlockingBxgyIds() = 0;
    virtual QCoro::Task<std::vector<BxgyDiscountDto>> getActiveAutomaticBxgyForPos() = 0;
};

// The contract over the till's one database; "now" is read from the clock once a call.
class DatabaseBxgyRulesDao final : public BxgyRulesDaoContract {
public:
    DatabaseBxgyRulesDao(std::shared_ptr<db::Database> database, Clock& clock);

    QCoro::Task<DiscountIds> getBxgyDiscountIds() override;
    QCoro::Task<std::map<std::int64_t, BxgyDiscountDto>> getByDiscountIds(std::vector<std::int64_t> discountIds) override;
    QCoro::Task<DiscountIds> getSeparateGetItemBxgyIds() override;
    QCoro::Task<DiscountIds> getOrderDiscountBlockingBxgyIds() override;
    QCoro::Task<std::vector<BxgyDiscountDto>> getActiveAutomaticBxgyForPos() override;

private:
    std::shared_ptr<db::Database> _database;
    Clock& _clock;
};

}  // namespace brelo::pricing_storage
