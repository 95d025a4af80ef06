#include "app/features/ordering/data/bxgy/bxgy_offer_links_cleanup_job.h"

#include "app/features/order_storage/data/local_bxgy_offer_sources_dao.h"

namespace brelo::ordering {

BxgyOfferLinksCleanupJob::BxgyOfferLinksCleanupJob(
    std::shared_ptr<order_storage::LocalBxgyOfferSourcesDaoContract> links, Clock& clock)
    : _daily(kId, "Delete offer links of finished orders", clock, [links = std::move(links)]() -> QCoro::Task<void> {
          auto task = links->deleteForFinishedOrders();
          co_await std::move(task);
      }) {}

}  // namespace brelo::ordering
