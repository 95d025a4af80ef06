#pragma once

// Deletes the offer links of finished orders (paid, completed, cancelled or deleted, in the
// till's own or the replica orders table): they are only needed while an order can change.
// Due at the first check after start-up and then once 24 hours have passed since its last run
// started; the last start lives in memory only.

#include "app/services/periodic_job_scheduler.h"

#include <memory>
#include <string>

namespace brelo::order_storage {
class LocalBxgyOfferSourcesDaoContract;
}

namespace brelo::ordering {

class BxgyOfferLinksCleanupJob final : public ScheduledJob {
public:
    static constexpr const char* kId = "bxgy_offer_links_cleanup";

    BxgyOfferLinksCleanupJob(std::shared_ptr<order_storage::LocalBxgyOfferSourcesDaoContract> links, Clock& clock);

    std::string id() const override { return kId; }
    std::string description() const override { return "Delete offer links of finished orders"; }
    bool isDueAt(const QDateTime& localTime) const override { return _daily.isDueAt(localTime); }
    QCoro::Task<void> run() override { return _daily.run(); }

private:
    DailyCleanupJob _daily;
};

}  // namespace brelo::ordering
