#pragma once

// The saved order as it is sent to the other tills, read in one database job so that no write
// lands between its parts: the order row, every line (deleted ones included), the discount
// applications with their allocations (trashed ones included) and the discount limit approvals.

#include "app/features/ordering/domain/collaborators/sync_order_job_payload.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>

namespace brelo::ordering {

class DynamicDiscountAllocationsDataProvider;
class DynamicDiscountApplicationsDataProvider;
class DynamicOrderableDataProvider;
class OrderRepository;

class SyncOrderPayloadReader {
public:
    SyncOrderPayloadReader(std::shared_ptr<OrderRepository> orders, std::shared_ptr<DynamicOrderableDataProvider> lines,
                           std::shared_ptr<DynamicDiscountApplicationsDataProvider> applications,
                           std::shared_ptr<DynamicDiscountAllocationsDataProvider> allocations);

    // None when no order row has the id.
    QCoro::Task<std::optional<SyncOrderJobPayload>> read(std::string orderId) const;

private:
    std::shared_ptr<OrderRepository> _orders;
    std::shared_ptr<DynamicOrderableDataProvider> _lines;
    std::shared_ptr<DynamicDiscountApplicationsDataProvider> _applications;
    std::shared_ptr<DynamicDiscountAllocationsDataProvider> _allocations;
};

}  // namespace brelo::ordering
