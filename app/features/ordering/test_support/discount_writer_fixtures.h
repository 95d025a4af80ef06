#pragma once

// What the tests of the discount providers and the discount writer stand on: order-line
// stores over the real line tables (the till's own `orderables` and a satellite's
// `local_slave_orderables`) that answer the operations the writer uses and refuse every
// other, and device role states of each role.

#include "app/data/device_role_state.h"
#include "app/database/daos/dao_support.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_replica.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/utils/clock.h"
#include "testing/await_task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace brelo::ordering::testing {

// Every operation of a line store refused, for stores that stand in for the two the writer
// uses.
class LineStoreWithoutOperations : public OrderableDataProvider {
public:
    explicit LineStoreWithoutOperations(std::shared_ptr<db::Database> database) : _database(std::move(database)) {}

    std::shared_ptr<db::Database> database() const override { return _database; }
    std::optional<OrderableModel> getOrderableById(db::Executor&, const std::string&) const override { refuse(); }
    std::vector<OrderableModel> getOrderablesByOrderId(db::Executor&, const std::string&, bool) const override {
        refuse();
    }
    std::vector<OrderableModel> getOrderablesByParentOrderableId(db::Executor&, const std::string&) const override {
        refuse();
    }
    std::vector<OrderableModel> getAddonsForParentOrderable(db::Executor&, const std::string&) const override {
        refuse();
    }
    std::vector<OrderableModel> getWithChildren(db::Executor&, const std::string&, bool) const override { refuse(); }
    std::vector<OrderableWithDetailsDto> getOrderablesByOrderIdWithDetails(db::Executor&, bool, std::int64_t,
                                                                           const std::string&) const override {
        refuse();
    }
    std::optional<OrderableModel> getLastRefundOrderedItem(db::Executor&, const std::string&) const override {
        refuse();
    }
    std::vector<LoyaltyDiscountDataResult> getLoyaltyDiscountData(db::Executor&, const std::string&) const override {
        refuse();
    }
    std::vector<SplitCartRow> getSplitCart(db::Executor&, const std::string&) const override { refuse(); }
    std::vector<SplitLeftoverRow> getSplitLeftover(db::Executor&, const std::string&) const override { refuse(); }
    std::int64_t reconcileSplitCart(db::Executor&, const std::string&) const override { refuse(); }
    std::int64_t insertOrderable(db::Executor&, const OrderableModel&) const override { refuse(); }
    void upsertMultiple(db::Executor&, const std::vector<OrderableModel>&) const override { refuse(); }
    std::int64_t updateOrderable(db::Executor&, const OrderableUpdate&) const override { refuse(); }
    std::int64_t updateFeeLine(db::Executor&, const FeeLineUpdate&) const override { refuse(); }
    std::int64_t removeDiscountFromOrderable(db::Executor&, const RemoveLineDiscount&) const override { refuse(); }
    std::int64_t updateOrderableToRefund(db::Executor&, const std::string&, std::int64_t, std::int64_t, std::int64_t,
                                         std::int64_t) const override {
        refuse();
    }
    std::int64_t writeLineDiscountSummary(db::Executor&, const LineDiscountSummary&) const override { refuse(); }
    std::int64_t setOrderablePriceList(db::Executor&, const std::string&,
                                       const std::optional<std::string>&) const override {
        refuse();
    }
    std::int64_t setOrderableVatAmount(db::Executor&, const std::string&, std::int64_t) const override { refuse(); }
    std::int64_t updateOrderableNote(db::Executor&, const std::optional<std::string>&,
                                     const std::string&) const override {
        refuse();
    }
    std::int64_t updateOrderablesAsProcessed(db::Executor&, const std::vector<std::string>&) const override {
        refuse();
    }
    std::int64_t updateOrderablesFiredAt(db::Executor&, const std::vector<std::string>&) const override { refuse(); }
    std::int64_t updateOrderablesCourseByIds(db::Executor&, std::int64_t,
                                             const std::vector<std::string>&) const override {
        refuse();
    }
    std::int64_t updateOrderablesOrderIdByIds(db::Executor&, const std::vector<std::string>&,
                                              const std::string&) const override {
        refuse();
    }
    std::int64_t updateOrderablesOrderId(db::Executor&, const std::string&, const std::string&) const override {
        refuse();
    }
    std::int64_t deleteOrderable(db::Executor&, const std::string&) const override { refuse(); }
    std::int64_t bxgySetParent(db::Executor&, const std::string&, const std::optional<std::string>&) const override {
        refuse();
    }
    std::int64_t bxgySetQuantityAndRestore(db::Executor&, const std::string&, std::int64_t, std::int64_t, std::int64_t,
                                           std::int64_t) const override {
        refuse();
    }
    std::int64_t bxgySettleVoidedRow(db::Executor&, const std::string&, std::int64_t, std::int64_t,
                                     std::int64_t) const override {
        refuse();
    }
    std::int64_t bxgyClearOfferDiscountId(db::Executor&, const std::string&) const override { refuse(); }
    std::int64_t bxgySetKitchenState(db::Executor&, std::optional<std::int64_t>, const std::string&, std::int64_t,
                                     std::optional<std::int64_t>) const override {
        refuse();
    }
    void deleteAll(db::Executor&) const override { refuse(); }

protected:
    [[noreturn]] static void refuse() {
        throw std::logic_error("line store operation not used by the discount writer");
    }

private:
    std::shared_ptr<db::Database> _database;
};

// The till's own `orderables`, through the order storage's access object (reading a line,
// writing its summary, inserting and deleting lines).
class OwnTableLineStore final : public LineStoreWithoutOperations {
public:
    OwnTableLineStore(std::shared_ptr<db::Database> database, std::shared_ptr<const Clock> clock)
        : LineStoreWithoutOperations(std::move(database)), _clock(std::move(clock)) {}

    std::optional<OrderableModel> getOrderableById(db::Executor& executor, const std::string& id) const override {
        const auto row = db::daos::OrderablesDao::getById(executor, id);
        if (!row) return std::nullopt;
        return OrderableModel::fromOrderable(*row);
    }
    std::vector<OrderableModel> getOrderablesByOrderId(db::Executor& executor, const std::string& orderId,
                                                       bool withTrashed) const override {
        std::vector<OrderableModel> lines;
        for (const auto& row : db::daos::OrderablesDao::getByOrderId(executor, orderId, withTrashed)) {
            lines.push_back(OrderableModel::fromOrderable(row));
        }
        return lines;
    }
    std::int64_t writeLineDiscountSummary(db::Executor& executor, const LineDiscountSummary& summary) const override {
        return db::daos::OrderablesDao::writeLineDiscountSummary(executor, *_clock, summary);
    }
    std::int64_t insertOrderable(db::Executor& executor, const OrderableModel& line) const override {
        return db::daos::OrderablesDao::create(executor, *_clock, line);
    }
    std::int64_t deleteOrderable(db::Executor& executor, const std::string& id) const override {
        return db::daos::OrderablesDao::remove(executor, *_clock, id);
    }

private:
    std::shared_ptr<const Clock> _clock;
};

// A satellite's `local_slave_orderables`.
class ReplicaTableLineStore final : public LineStoreWithoutOperations {
public:
    ReplicaTableLineStore(std::shared_ptr<db::Database> database, std::shared_ptr<const Clock> clock)
        : LineStoreWithoutOperations(std::move(database)), _clock(std::move(clock)) {}

    std::optional<OrderableModel> getOrderableById(db::Executor& executor, const std::string& id) const override {
        const auto rows =
            db::select<db::LocalSlaveOrderablesTable>(executor, "\"id\" = ?1 AND \"deleted_at\" IS NULL", {id});
        if (rows.empty()) return std::nullopt;
        return OrderableModel::fromLocalSlave(rows.front());
    }
    std::int64_t writeLineDiscountSummary(db::Executor& executor, const LineDiscountSummary& summary) const override {
        db::LocalSlaveOrderablesCompanion change;
        change.discountType = summary.discountType;
        change.discountAmount = summary.discountAmount;
        change.discountTotal = std::optional<std::int64_t>(summary.discountTotal);
        change.discountedUnitPrice = std::optional<std::int64_t>(summary.discountedUnitPrice);
        change.undiscountedTotal = std::optional<std::int64_t>(summary.undiscountedTotal);
        change.totalAmount = std::optional<std::int64_t>(summary.totalAmount);
        change.vatAmount = std::optional<std::int64_t>(summary.vatAmount);
        change.updatedAt = std::optional<std::int64_t>(_clock->nowMicros());
        return db::update(executor, change, "\"id\" = ?", {summary.id});
    }

private:
    std::shared_ptr<const Clock> _clock;
};

// A device role state initialised as `role` (never asking the network).
inline std::shared_ptr<DeviceRoleState> deviceRoleStateOf(DeviceRole role) {
    DeviceRoleInputs inputs;
    inputs.isCurrentDevice = [role](std::string) -> QCoro::Task<bool> { co_return role == DeviceRole::master; };
    auto state = std::make_shared<DeviceRoleState>(std::make_shared<GetDeviceRoleUseCase>(std::move(inputs), nullptr));
    nlohmann::ordered_json record = {{"id", 7}, {"location", {{"id", 5}, {"name", "Valletta"}}}};
    if (role != DeviceRole::standalone) {
        record["device_topology"] = {{"master_selection_strategy", "ip_address"},
                                     {"master_identifier", "198.51.100.77"}};
    }
    brelo::testing::awaitTask(state->init(DeviceRecord::fromJson(record)));
    return state;
}

// A device role state that was never initialised.
inline std::shared_ptr<DeviceRoleState> unknownDeviceRoleState() {
    return std::make_shared<DeviceRoleState>(std::make_shared<GetDeviceRoleUseCase>(DeviceRoleInputs{}, nullptr));
}

}  // namespace brelo::ordering::testing
