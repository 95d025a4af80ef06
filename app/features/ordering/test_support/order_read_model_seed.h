#pragma once

// Orders, lines and the catalogue, people and payment rows around them in a real database
// file, written through the typed table API and the order storage's writers; and an executor
// that counts (or fails) the statements a read-model build sends.

#include "app/database/executor.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_device.h"
#include "app/database/generated/tables_menus.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_payments.h"
#include "app/database/generated/tables_pricing.h"
#include "app/database/generated/tables_users.h"
#include "app/features/order_storage/domain/order_models.h"
#include "app/kernel/marked_time.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::ordering::testing {

// Passes every statement on to `next`; counts the selects, and fails those whose text holds
// `failing` (when set).
class CountingExecutor final : public db::Executor {
public:
    explicit CountingExecutor(db::Executor& next) : _next(next) {}

    db::Rows runSelect(const std::string& sql, const db::SqlArgs& args) override {
        ++selects;
        statements.push_back(sql);
        if (!failing.empty() && sql.find(failing) != std::string::npos) throw std::runtime_error("refused: " + failing);
        return _next.runSelect(sql, args);
    }
    std::int64_t runInsert(const std::string& sql, const db::SqlArgs& args) override { return _next.runInsert(sql, args); }
    std::int64_t runUpdate(const std::string& sql, const db::SqlArgs& args) override { return _next.runUpdate(sql, args); }
    std::int64_t runDelete(const std::string& sql, const db::SqlArgs& args) override { return _next.runDelete(sql, args); }
    void runCustom(const std::string& sql, const db::SqlArgs& args) override { _next.runCustom(sql, args); }
    void runBatched(const db::Batch& batch) override { _next.runBatched(batch); }
    std::unique_ptr<db::TransactionExecutor> beginTransaction() override { return _next.beginTransaction(); }
    bool supportsNestedTransactions() const override { return _next.supportsNestedTransactions(); }
    const db::WriteContext& context() const override { return _next.context(); }
    void notifyUpdates(const std::vector<db::TableUpdate>& updates) override { _next.notifyUpdates(updates); }

    int selects = 0;
    std::vector<std::string> statements;
    std::string failing;

private:
    db::Executor& _next;
};

inline constexpr std::int64_t kSeedTime = 1'767'225'600'000'000;
inline constexpr std::int64_t kSeedDeletedAt = 1'767'000'000'000'000;

inline order_storage::OrderModel seedOrder(const std::string& id) {
    order_storage::OrderModel order;
    order.id = id;
    order.orderType = db::OrderTypeEnum::order;
    order.salesChannel = db::SalesChannelEnum::pos;
    order.totalCurrency = db::CurrencyEnum::euro;
    order.subTotal = 0;
    order.totalAmount = 0;
    return order;
}

// A live line of `orderId` created `n` µs after the seed time (lines read oldest first).
inline order_storage::OrderableModel seedLine(const std::string& id, const std::string& orderId, db::OrderableTypeEnum type,
                                              std::optional<std::string> orderableId, std::int64_t n) {
    order_storage::OrderableModel line;
    line.id = id;
    line.orderId = orderId;
    line.orderableType = type;
    line.orderableId = std::move(orderableId);
    line.quantity = 1;
    line.unitPrice = 500;
    line.totalAmount = 500;
    line.undiscountedTotal = 500;
    line.vatAmount = 80;
    line.vatId = 1;
    line.isRefund = 0;
    line.createdAt = MarkedTime::utcAt(kSeedTime + n);
    return line;
}

inline db::ProductsCompanion seedProduct(std::int64_t id, const std::string& title, bool deleted = false) {
    auto row = db::ProductsCompanion::insert(title, "p" + std::to_string(id), id);
    if (deleted) row.deletedAt = std::optional<std::int64_t>(kSeedDeletedAt);
    return row;
}

inline db::VariantsCompanion seedVariant(std::int64_t id, std::int64_t productId, const std::string& title) {
    auto row = db::VariantsCompanion::insert(productId, id);
    row.title = std::optional<std::string>(title);
    return row;
}

inline db::FeesCompanion seedFee(std::int64_t id, const std::string& name, bool deleted = false) {
    auto row = db::FeesCompanion::insert(id, std::optional<std::string>(name));
    if (deleted) row.deletedAt = std::optional<std::int64_t>(kSeedDeletedAt);
    return row;
}

inline db::DiscountsCompanion seedDiscount(std::int64_t id, const std::string& code, bool deleted = false) {
    auto row = db::DiscountsCompanion::insert(id, std::optional<std::string>(code));
    row.type = std::optional<db::DiscountTypeEnum>(db::DiscountTypeEnum::percentage);
    row.amount = std::optional<std::int64_t>(10);
    if (deleted) row.deletedAt = std::optional<std::int64_t>(kSeedDeletedAt);
    return row;
}

inline db::AddonGroupItemsCompanion seedAddon(const std::string& id, const std::string& name, bool deleted = false) {
    auto row = db::AddonGroupItemsCompanion::insert(id, std::optional<std::string>(name),
                                                    std::optional<db::CurrencyEnum>(db::CurrencyEnum::euro));
    row.price = std::optional<std::int64_t>(50);
    if (deleted) row.deletedAt = std::optional<std::int64_t>(kSeedDeletedAt);
    return row;
}

}  // namespace brelo::ordering::testing
