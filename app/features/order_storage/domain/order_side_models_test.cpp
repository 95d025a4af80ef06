// The payment-link and delivery-board records built from rows.

#include "app/features/order_storage/domain/order_side_models.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace brelo::order_storage {
namespace {

TEST(TransactionOrderableModel, CarriesTheLinkWithoutItsDeletionAndWritesEveryKey) {
    db::TransactionOrderable row;
    row.id = "t1";
    row.orderableId = "l1";
    row.transactionId = "p1";
    row.quantity = 0.5;
    row.updatedAt = 1714557600000000;
    row.deletedAt = 1714557600000001;
    const auto model = TransactionOrderableModel::fromTransactionOrderable(row);
    EXPECT_EQ(model.quantity, 0.5);
    EXPECT_EQ(model.toJson().dump(),
              R"({"id":"t1","orderable_id":"l1","transaction_id":"p1","quantity":0.5,"created_at":null,)"
              R"("updated_at":"2024-05-01T10:00:00.000Z"})");

    db::TransactionOrderable later = row;
    later.updatedAt = 1714557600000002;
    EXPECT_FALSE(TransactionOrderableModel::fromTransactionOrderable(later) == model);
}

TEST(DeliveryOrderModels, AnEntryWithoutItsOptionalPartsEqualsItsTwin) {
    OrdersWatcherDto row;
    row.order.id = "o1";
    row.order.receiptPrintedAt = 1714557600000000;
    row.orderablesQty = 4;
    const auto first = DeliveryOrderModels::fromOrdersWatcherDto(row);
    EXPECT_EQ(first, DeliveryOrderModels::fromOrdersWatcherDto(row));
    EXPECT_EQ(first.order.receiptPrintedAt, MarkedTime::utcAt(1714557600000000));
    EXPECT_FALSE(first.table || first.deliveryType || first.transactionsTotal || first.customer);
    OrdersWatcherDto paid = row;
    paid.transactionsTotal = 0;
    EXPECT_FALSE(DeliveryOrderModels::fromOrdersWatcherDto(paid) == first);
}

}  // namespace
}  // namespace brelo::order_storage
