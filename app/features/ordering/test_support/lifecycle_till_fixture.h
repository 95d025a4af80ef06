#pragma once

// The whole till over a real database file, with the rows an order's lifecycle reads: orders
// (built from a small description), tables, payments, invoices, delivery types and lines.

#include "app/database/generated/tables_fiscal.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/table.h"
#include "app/features/ordering/domain/repositories/held_permissions_state.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/test_support/whole_till_fixture.h"
#include "testing/await_task.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace brelo::ordering::testing {

// The permissions a test hands out.
class GrantedPermissions final : public HeldPermissionsState {
public:
    explicit GrantedPermissions(std::set<std::string> keys = {}) : keys(std::move(keys)) {}
    bool has(const std::string& key) const override { return keys.contains(key); }
    std::set<std::string> keys;
};

struct LifecycleOrderSeed {
    std::string id;
    std::optional<std::string> orderNo;
    std::int64_t location = 3;
    db::PaymentStatusEnum payment = db::PaymentStatusEnum::notPaid;
    db::OrderStatusEnum status = db::OrderStatusEnum::pending;
    db::FulfilmentStatusEnum fulfilment = db::FulfilmentStatusEnum::unfulfilled;
    db::OrderTypeEnum type = db::OrderTypeEnum::order;
    db::SalesChannelEnum channel = db::SalesChannelEnum::pos;
    std::int64_t total = 0;
    std::optional<std::string> tableId;
    std::optional<std::int64_t> deliveryTypeId;
    std::optional<std::string> invoiceId;
    std::optional<std::string> customerId;
    std::optional<std::string> notes;
    bool deleted = false;
};

class LifecycleTillFixture : public WholeTillFixture {
protected:
    static constexpr std::int64_t kSeedMicros = 1'700'000'000'000'000;

    void sql(const std::string& statement, db::SqlArgs args = {}) {
        run([statement, args](db::Executor& ex) { ex.runCustom(statement, args); });
    }

    void storeOrder(const LifecycleOrderSeed& s) {
        db::Order row;
        row.id = s.id;
        row.orderNo = s.orderNo;
        row.orderType = s.type;
        row.salesChannel = s.channel;
        row.posDeviceId = 7;
        row.posLocationId = s.location;
        row.paymentStatus = s.payment;
        row.status = s.status;
        row.fulfilmentStatus = s.fulfilment;
        row.totalCurrency = db::CurrencyEnum::euro;
        row.subTotal = s.total;
        row.totalAmount = s.total;
        row.placedById = "staff-1";
        row.userId = s.customerId;
        row.notes = s.notes;
        row.tableId = s.tableId;
        row.deliveryTypeId = s.deliveryTypeId;
        row.invoiceId = s.invoiceId;
        row.createdAt = kSeedMicros;
        if (s.deleted) row.deletedAt = kSeedMicros;
        seed(row);
    }

    void storeTable(const std::string& id, std::optional<std::string> ongoingOrderId = std::nullopt) {
        sql("INSERT OR IGNORE INTO table_groups (id, name, location_id) VALUES ('g1', 'Hall', 3)");
        sql("INSERT INTO tables (id, name, seating_capacity, status, type, table_group_id, ongoing_order_id)"
            " VALUES (?1, ?1, 4, ?2, 'table', 'g1', ?3)",
            {id, std::string(ongoingOrderId ? "OCCUPIED" : "UNOCCUPIED"),
             ongoingOrderId ? db::SqlValue(*ongoingOrderId) : db::SqlValue()});
    }

    // (status, ongoing order) of a table.
    std::pair<std::string, std::optional<std::string>> storedTable(const std::string& id) {
        return run([id](db::Executor& ex) {
            const db::Rows rows = ex.runSelect("SELECT status, ongoing_order_id FROM tables WHERE id = ?", {id});
            const auto& values = rows.values.at(0);
            std::optional<std::string> ongoing;
            if (const auto* text = std::get_if<std::string>(&values.at(1))) ongoing = *text;
            return std::make_pair(std::get<std::string>(values.at(0)), ongoing);
        });
    }

    // A payment of the order: "PURCHASE" or "REFUND", by "CASH", "CARD" ...
    void storePayment(const std::string& id, const std::string& orderId, std::int64_t amount,
                      const std::string& type = "PURCHASE", const std::string& method = "CASH",
                      std::optional<std::int64_t> methodTypeId = std::nullopt) {
        sql("INSERT INTO transactions (id, type, payment_method, transaction_type, transaction_id, currency, amount,"
            " payment_method_type_id) VALUES (?, ?, ?, 'order', ?, 'EUR', ?, ?)",
            {id, type, method, orderId, amount, methodTypeId ? db::SqlValue(*methodTypeId) : db::SqlValue()});
    }
    void storeDeductibleMethod(std::int64_t id) {
        sql("INSERT INTO payment_methods (id, active, name, is_deductible) VALUES (?, 1, 'Voucher', 1)", {id});
    }
    void storeInvoice(const std::string& id, const std::string& status) {
        db::Invoice invoice;
        invoice.id = id;
        invoice.status = status;
        seed(invoice);
    }
    std::string storedInvoiceStatus(const std::string& id) {
        return run([id](db::Executor& ex) {
            return std::get<std::string>(ex.runSelect("SELECT status FROM invoices WHERE id = ?", {id}).values.at(0).at(0));
        });
    }
    void storeTakeawayType(std::int64_t id) {
        sql("INSERT INTO delivery_types (id, name, type, require_schedule) VALUES (?, 'Takeaway', 'takeaway', 0)", {id});
    }
    // A line of the order: "restaurant_menu_item", "variant", "fee" ...
    void storeLine(const std::string& id, const std::string& orderId, const std::string& type = "fee") {
        sql("INSERT INTO orderables (id, order_id, orderable_type, orderable_id, quantity, unit_price,"
            " original_unit_price, discounted_unit_price, total_amount, undiscounted_total, discount_total,"
            " unit_currency, is_refund, is_processed, course, created_at)"
            " VALUES (?, ?, ?, '10', 1, 500, 500, 500, 500, 500, 0, 'EUR', 0, 0, 1, ?)",
            {id, orderId, type, kSeedMicros});
    }

    std::optional<OrderModel> storedOrder(const std::string& id) {
        return brelo::testing::awaitTask(registry.get<OrderRepository>()->getOrderById(id));
    }
};

}  // namespace brelo::ordering::testing
