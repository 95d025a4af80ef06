#pragma once

// In-memory stand-ins of the order and line repositories for the use cases that sit on them:
// order rows kept by id, the lines handed out as given, and every call that matters
// recorded. An operation no test of these use cases needs fails loudly.

#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::ordering::testing {

[[noreturn]] inline void notUsedByTheseTests(const char* operation) {
    throw std::logic_error(std::string("the fake repository does not offer ") + operation);
}

class FakeOrderRepository final : public OrderRepository {
public:
    struct TotalsWrite {
        std::string orderId;
        std::int64_t subTotal = 0;
        std::int64_t totalAmount = 0;
        std::int64_t vatTotal = 0;
        std::int64_t loyaltyAmount = 0;
        bool operator==(const TotalsWrite&) const = default;
    };
    struct DetailsRead {
        std::string orderId;
        std::int64_t locationId = 0;
        bool includeInventoryItems = false;
    };

    std::map<std::string, OrderModel> rows;
    std::vector<TotalsWrite> totalsWrites;
    std::vector<EmptyOrderRequest> emptyOrderRequests;
    std::vector<std::string> rowReads;
    std::vector<DetailsRead> detailsReads;
    // What getOrderByIdWithDetails answers; it fails while this is none.
    std::optional<OrderWithDetails> details;
    bool failTotalsWrite = false;

    std::shared_ptr<OrderDataProvider> orderDataSource() const override { notUsedByTheseTests("orderDataSource"); }

    QCoro::Task<std::optional<OrderModel>> getOrderById(std::string orderId) override {
        rowReads.push_back(orderId);
        const auto found = rows.find(orderId);
        co_return found == rows.end() ? std::nullopt : std::optional<OrderModel>(found->second);
    }
    QCoro::Task<OrderWithDetails> getOrderByIdWithDetails(std::string orderId, std::int64_t locationId,
                                                          bool includeInventoryItems) override {
        detailsReads.push_back({orderId, locationId, includeInventoryItems});
        if (!details) throw std::runtime_error("Order Not Found!");
        OrderWithDetails answer = *details;  // a copy: co_return would move the member out
        co_return answer;
    }
    std::unique_ptr<db::WatchHandle> watchOrderById(const std::string&, std::function<void(const std::optional<OrderModel>&)>,
                                                    std::function<void(std::exception_ptr)>) override {
        notUsedByTheseTests("watchOrderById");
    }
    QCoro::Task<OrderModel> upsertEmptyOrder(EmptyOrderRequest request) override {
        emptyOrderRequests.push_back(request);
        OrderModel row;
        row.id = request.id;
        row.placedById = request.placedBy;
        co_return row;
    }
    QCoro::Task<std::int64_t> updateOrderTotal(std::string orderId, std::int64_t subTotal, std::int64_t totalAmount,
                                               std::int64_t vatTotal, std::int64_t loyaltyAmount) override {
        if (failTotalsWrite) throw std::runtime_error("disk I/O error");
        totalsWrites.push_back({orderId, subTotal, totalAmount, vatTotal, loyaltyAmount});
        co_return 1;
    }
    QCoro::Task<std::int64_t> updateOrderStatus(std::string, db::OrderStatusEnum) override {
        notUsedByTheseTests("updateOrderStatus");
    }
    QCoro::Task<std::int64_t> updateOrderFulfilmentStatus(std::string, db::FulfilmentStatusEnum) override {
        notUsedByTheseTests("updateOrderFulfilmentStatus");
    }
    QCoro::Task<std::int64_t> updateOrderPaymentStatus(std::string, std::int64_t, db::PaymentStatusEnum,
                                                       std::optional<db::OrderStatusEnum>,
                                                       std::optional<db::PaymentMethodEnum>) override {
        notUsedByTheseTests("updateOrderPaymentStatus");
    }
    QCoro::Task<void> discardOrder(std::string, std::optional<std::string>) override { notUsedByTheseTests("discardOrder"); }
    QCoro::Task<std::int64_t> parkSale(std::string, std::optional<std::string>, std::optional<std::string>,
                                       std::int64_t) override {
        notUsedByTheseTests("parkSale");
    }
    QCoro::Task<std::int64_t> unParkOrder(std::string) override { notUsedByTheseTests("unParkOrder"); }
    QCoro::Task<std::vector<OrderModel>> getParkedSales(std::int64_t) override { notUsedByTheseTests("getParkedSales"); }
    QCoro::Task<std::int64_t> removeParkedSale(std::string) override { notUsedByTheseTests("removeParkedSale"); }
    QCoro::Task<std::int64_t> updatePreBillPrintedAt(std::string, std::int64_t) override {
        notUsedByTheseTests("updatePreBillPrintedAt");
    }
    QCoro::Task<std::int64_t> updateDeliveryTypeId(std::string, std::optional<std::int64_t>) override {
        notUsedByTheseTests("updateDeliveryTypeId");
    }
    QCoro::Task<std::int64_t> updateOrderCovers(std::string, std::optional<std::int64_t>) override {
        notUsedByTheseTests("updateOrderCovers");
    }
    QCoro::Task<std::int64_t> updateOrderPickupAt(std::string, std::optional<std::int64_t>) override {
        notUsedByTheseTests("updateOrderPickupAt");
    }
    QCoro::Task<std::int64_t> updateOrderNote(std::string, std::optional<std::string>) override {
        notUsedByTheseTests("updateOrderNote");
    }
    QCoro::Task<std::int64_t> updateOrderVat(std::string, std::optional<std::string>) override {
        notUsedByTheseTests("updateOrderVat");
    }
    QCoro::Task<std::int64_t> updateDigiReceiptIds(std::string, std::vector<std::string>) override {
        notUsedByTheseTests("updateDigiReceiptIds");
    }
    QCoro::Task<std::int64_t> assignTableToOrder(std::string, std::optional<std::string>) override {
        notUsedByTheseTests("assignTableToOrder");
    }
    QCoro::Task<std::int64_t> updateCustomer(std::string, std::optional<std::string>) override {
        notUsedByTheseTests("updateCustomer");
    }
};

class FakeOrderableRepository final : public order_lines::OrderableRepository {
public:
    struct LinesRead {
        std::string orderId;
        bool withTrashed = false;
    };
    std::vector<OrderableModel> lines;
    std::vector<LinesRead> linesReads;

    std::shared_ptr<OrderableDataProvider> orderablesDataSource() const override {
        notUsedByTheseTests("orderablesDataSource");
    }
    QCoro::Task<std::vector<OrderableModel>> getOrderablesByOrderId(std::string orderId, bool withTrashed) override {
        linesReads.push_back({orderId, withTrashed});
        std::vector<OrderableModel> out;
        for (const auto& line : lines) {
            if (withTrashed || !line.deletedAt) out.push_back(line);
        }
        co_return out;
    }
    QCoro::Task<std::vector<OrderableWithDetailsDto>> getOrderablesByOrderIdWithDetails(bool, std::int64_t,
                                                                                        std::string) override {
        notUsedByTheseTests("getOrderablesByOrderIdWithDetails");
    }
    QCoro::Task<std::vector<OrderableModel>> getWithChildren(std::string, bool) override {
        notUsedByTheseTests("getWithChildren");
    }
    QCoro::Task<std::optional<OrderableModel>> getOrderableById(std::string) override {
        notUsedByTheseTests("getOrderableById");
    }
    QCoro::Task<std::vector<OrderableModel>> getAddonsForParentOrderable(std::string) override {
        notUsedByTheseTests("getAddonsForParentOrderable");
    }
    QCoro::Task<std::optional<OrderableModel>> getLastRefundOrderedItem(std::string) override {
        notUsedByTheseTests("getLastRefundOrderedItem");
    }
    QCoro::Task<std::vector<LoyaltyDiscountDataResult>> getLoyaltyDiscountData(std::string) override {
        notUsedByTheseTests("getLoyaltyDiscountData");
    }
    QCoro::Task<std::vector<SplitLeftoverRow>> getSplitLeftover(std::string) override {
        notUsedByTheseTests("getSplitLeftover");
    }
    QCoro::Task<std::vector<SplitCartRow>> getSplitCart(std::string) override { notUsedByTheseTests("getSplitCart"); }
    QCoro::Task<std::int64_t> reconcileSplitCart(std::string) override { notUsedByTheseTests("reconcileSplitCart"); }
    QCoro::Task<std::int64_t> updateOrderable(OrderableUpdate) override { notUsedByTheseTests("updateOrderable"); }
    QCoro::Task<std::int64_t> updateOrderableWithDiscount(OrderableUpdate) override {
        notUsedByTheseTests("updateOrderableWithDiscount");
    }
    QCoro::Task<std::int64_t> removeDiscountFromOrderable(RemoveLineDiscount) override {
        notUsedByTheseTests("removeDiscountFromOrderable");
    }
    QCoro::Task<std::int64_t> updateOrderableToRefund(std::string, std::int64_t, std::int64_t, std::int64_t,
                                                      std::int64_t) override {
        notUsedByTheseTests("updateOrderableToRefund");
    }
    QCoro::Task<std::int64_t> setOrderablePriceList(std::string, std::optional<std::string>) override {
        notUsedByTheseTests("setOrderablePriceList");
    }
    QCoro::Task<std::int64_t> updateOrderableNote(std::optional<std::string>, std::string) override {
        notUsedByTheseTests("updateOrderableNote");
    }
    QCoro::Task<std::int64_t> updateOrderablesCourseByIds(std::int64_t, std::vector<std::string>) override {
        notUsedByTheseTests("updateOrderablesCourseByIds");
    }
    QCoro::Task<std::int64_t> updateOrderablesOrderIdByIds(std::vector<std::string>, std::string) override {
        notUsedByTheseTests("updateOrderablesOrderIdByIds");
    }
    QCoro::Task<std::int64_t> updateOrderablesFiredAt(std::vector<std::string>) override {
        notUsedByTheseTests("updateOrderablesFiredAt");
    }
    QCoro::Task<std::int64_t> updateOrderableToProcessed(std::vector<std::string>) override {
        notUsedByTheseTests("updateOrderableToProcessed");
    }
    QCoro::Task<std::int64_t> deleteOrderable(std::string) override { notUsedByTheseTests("deleteOrderable"); }
    QCoro::Task<std::int64_t> insert(OrderableModel) override { notUsedByTheseTests("insert"); }
    QCoro::Task<std::int64_t> addOrderable(OrderableModel) override { notUsedByTheseTests("addOrderable"); }
    QCoro::Task<std::int64_t> addMenuItemsToOrder(order_lines::MenuItemLineInput) override {
        notUsedByTheseTests("addMenuItemsToOrder");
    }
    QCoro::Task<std::int64_t> addProductVariantToOrder(order_lines::VariantLineInput) override {
        notUsedByTheseTests("addProductVariantToOrder");
    }
    QCoro::Task<std::int64_t> addAddonToOrderable(order_lines::AddonLineInput) override {
        notUsedByTheseTests("addAddonToOrderable");
    }
    QCoro::Task<std::int64_t> addPackPartLine(order_lines::PackPartLineInput) override {
        notUsedByTheseTests("addPackPartLine");
    }
    QCoro::Task<std::int64_t> addProductionMessage(order_lines::ProductionMessageLineInput) override {
        notUsedByTheseTests("addProductionMessage");
    }
    QCoro::Task<std::int64_t> addTipToOrderables(order_lines::TipLineInput) override {
        notUsedByTheseTests("addTipToOrderables");
    }
};

}  // namespace brelo::ordering::testing
