#include "app/features/ordering/data/sale_sync/sync_order_payload_reader.h"

#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/order_data_provider.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/pricing_storage/data/discount_limit_approvals_dao.h"

#include <stdexcept>
#include <utility>

namespace brelo::ordering {

namespace {

// The stores of the till's role, chosen when the read is sent.
struct PayloadRead {
    std::shared_ptr<const OrderDataProvider> orders;
    std::shared_ptr<const OrderableDataProvider> lines;
    std::shared_ptr<const DiscountApplicationsDataProvider> applications;
    std::shared_ptr<const DiscountAllocationsDataProvider> allocations;

    static std::optional<SyncOrderJobPayload> run(db::Executor& executor, const PayloadRead& read,
                                                  const std::string& orderId) {
        std::optional<OrderModel> order = read.orders->getOrderByOrderId(executor, orderId);
        if (!order) return std::nullopt;
        SyncOrderJobPayload payload;
        payload.order = std::move(*order);
        payload.orderables = read.lines->getOrderablesByOrderId(executor, orderId, true);
        payload.discountApplications = read.applications->getForOrderWithTrashed(executor, orderId);
        std::vector<std::string> applicationIds;
        applicationIds.reserve(payload.discountApplications.size());
        for (const auto& application : payload.discountApplications) applicationIds.push_back(application.id);
        if (!applicationIds.empty()) {
            payload.discountAllocations = read.allocations->getForApplicationIdsWithTrashed(executor, applicationIds);
        }
        payload.discountLimitApprovals = pricing_storage::DiscountLimitApprovalsDao::getForOrder(executor, orderId);
        return payload;
    }
};

}  // namespace

SyncOrderPayloadReader::SyncOrderPayloadReader(std::shared_ptr<OrderRepository> orders,
                                               std::shared_ptr<DynamicOrderableDataProvider> lines,
                                               std::shared_ptr<DynamicDiscountApplicationsDataProvider> applications,
                                               std::shared_ptr<DynamicDiscountAllocationsDataProvider> allocations)
    : _orders(std::move(orders)),
      _lines(std::move(lines)),
      _applications(std::move(applications)),
      _allocations(std::move(allocations)) {}

QCoro::Task<std::optional<SyncOrderJobPayload>> SyncOrderPayloadReader::read(std::string orderId) const {
    if (orderId.empty()) throw std::invalid_argument("Order ID cannot be empty");
    auto orders = _orders->orderDataSource();
    PayloadRead read{.orders = orders,
                     .lines = _lines->getProvider(),
                     .applications = _applications->getProvider(),
                     .allocations = _allocations->getProvider()};
    auto job = orders->runInTransaction(&PayloadRead::run, std::move(read), std::move(orderId));
    co_return co_await std::move(job);
}

}  // namespace brelo::ordering
