#pragma once

// A stored order with every column set, for tests of the order access objects.

#include "app/database/generated/tables_orders.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brelo::order_storage::test_support {

// An order row with every column but `deleted_at` set, each to a value no field update writes;
// its times are `epoch` (creation) and a few microseconds after it.
inline db::Order fullOrderRow(const std::string& id, std::int64_t epoch,
                              db::SalesChannelEnum channel = db::SalesChannelEnum::pos) {
    using namespace db;
    Order o;
    o.id = id;
    o.autoIncrement = 7;
    o.orderNo = "12-345678-9";
    o.subscriptionId = 3;
    o.parentOrderId = "parent-order";
    o.orderType = OrderTypeEnum::order;
    o.salesChannel = channel;
    o.posDeviceId = 11;
    o.posLocationId = 12;
    o.shopLocationId = 13;
    o.userId = "user-1";
    o.companyId = "company-1";
    o.contactPersonId = "contact-1";
    o.email = "till@example.test";
    o.billingAddressId = "billing-1";
    o.shippingAddressId = "shipping-1";
    o.paymentStatus = PaymentStatusEnum::partiallyPaid;
    o.paymentType = PaymentMethodEnum::card;
    o.deliveryTypeId = 4;
    o.deliverySchedule = "asap";
    o.dispatchType = "pickup";
    o.status = OrderStatusEnum::accepted;
    o.fulfilmentStatus = FulfilmentStatusEnum::ready;
    o.comment = "comment";
    o.totalCurrency = CurrencyEnum::euro;
    o.subTotal = 1000;
    o.discountTotal = 50;
    o.vatTotal = 180;
    o.shippingTotal = 300;
    o.shippingVatId = 5;
    o.shippingVatMinor = 54;
    o.adjustment = -20;
    o.adjustmentVatId = 6;
    o.adjustmentVatMinor = -4;
    o.unitPriceIncludesVat = false;
    o.totalAmount = 950;
    o.loyaltyAmount = 10;
    o.paidAmount = 500;
    o.confirmedAt = epoch + 1;
    o.invoiceId = "invoice-1";
    o.externalId = "external-1";
    o.loyaltyTransactionId = "loyalty-1";
    o.placedById = "placer-1";
    o.parkedByUserId = "parker-1";
    o.notes = "first note";
    o.vatNumber = "MT111";
    o.tableId = "table-1";
    o.dueAt = epoch + 2;
    o.peopleServed = 4;
    o.receiptPrintedAt = epoch + 3;
    o.preBillPrintedAt = epoch + 4;
    o.posVersion = "1.2.3";
    o.digiReceiptId = "digi-1";
    o.digiReceiptIds = std::vector<std::string>{"digi-1", "digi-0"};
    o.parkedAt = epoch + 5;
    o.updatedAt = epoch + 6;
    o.createdAt = epoch;
    return o;
}

}  // namespace brelo::order_storage::test_support
