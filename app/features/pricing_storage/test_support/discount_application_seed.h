#pragma once

// Discount applications and their allocations in a real database file, seeded through the
// typed table API; and an executor that refuses every statement, for the calls that must not
// reach the database at all.

#include "app/database/daos/test_support/dao_test.h"
#include "app/database/generated/tables_pricing.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo::pricing_storage::testing {

inline constexpr std::int64_t kApplicationSeedTime = 1'700'000'000'000'000;
inline constexpr std::int64_t kApplicationRemovedAt = 1'700'000'100'000'000;

// A manual percentage line discount of "order-1" unless told otherwise.
struct ApplicationSeed {
    std::optional<std::string> orderId = "order-1";
    std::optional<std::string> discountableType = "order";
    std::optional<std::int64_t> discountId;
    db::conv::DiscountApplicationTypeConverter::Value type = db::DiscountApplicationTypeEnum::manual;
    db::conv::DiscountTypeConverter::Value valueType = db::DiscountTypeEnum::percentage;
    db::conv::DiscountTargetSelectionConverter::Value targetSelection = db::DiscountTargetSelectionEnum::explicit_;
    std::optional<std::int64_t> value = 1000;
    bool removed = false;
};

// An allocation of 100 on "line-1" with index 0 unless told otherwise.
struct AllocationSeed {
    std::optional<std::string> allocatableType = "orderable";
    std::optional<std::string> lineId = "line-1";
    std::optional<std::int64_t> index = 0;
    std::optional<std::int64_t> amount = 100;
    bool removed = false;
};

inline db::DiscountApplication applicationRow(const std::string& id, const ApplicationSeed& given = {}) {
    db::DiscountApplication row;
    row.id = id;
    row.discountableType = given.discountableType;
    row.discountableId = given.orderId;
    row.discountId = given.discountId;
    row.salesChannel = "POS";
    row.title = "Title " + id;
    row.type = given.type;
    row.valueType = given.valueType;
    row.value = given.value;
    row.targetType = db::DiscountTargetTypeEnum::lineItem;
    row.targetSelection = given.targetSelection;
    row.allocationMethod = db::DiscountAllocationMethodEnum::one;
    row.totalAllocatedAmount = 100;
    row.amountCurrency = "EUR";
    row.issuedByUserId = "cashier";
    row.createdAt = kApplicationSeedTime;
    row.updatedAt = kApplicationSeedTime;
    if (given.removed) row.deletedAt = kApplicationRemovedAt;
    return row;
}

inline db::DiscountAllocation allocationRow(const std::string& id, const std::string& applicationId,
                                            const AllocationSeed& given = {}) {
    db::DiscountAllocation row;
    row.id = id;
    row.discountApplicationId = applicationId;
    row.allocatableType = given.allocatableType;
    row.allocatableId = given.lineId;
    row.discountApplicationIndex = given.index;
    row.amount = given.amount;
    row.amountCurrency = "EUR";
    row.createdAt = kApplicationSeedTime;
    row.updatedAt = kApplicationSeedTime;
    if (given.removed) row.deletedAt = kApplicationRemovedAt;
    return row;
}

class DiscountApplicationDaoTest : public db::daos::testing::DaoTest {
protected:
    db::DiscountApplication application(const std::string& id, const ApplicationSeed& given = {}) {
        auto row = applicationRow(id, given);
        seed(row);
        return row;
    }
    db::DiscountAllocation allocation(const std::string& id, const std::string& applicationId,
                                      const AllocationSeed& given = {}) {
        auto row = allocationRow(id, applicationId, given);
        seed(row);
        return row;
    }
    std::optional<db::DiscountApplication> storedApplication(const std::string& id) {
        auto rows = run([id](db::Executor& ex) {
            return db::select<db::DiscountApplicationsTable>(ex, "\"id\" = ?", {id});
        });
        if (rows.empty()) return std::nullopt;
        return rows.front();
    }
    std::optional<db::DiscountAllocation> storedAllocation(const std::string& id) {
        auto rows = run([id](db::Executor& ex) {
            return db::select<db::DiscountAllocationsTable>(ex, "\"id\" = ?", {id});
        });
        if (rows.empty()) return std::nullopt;
        return rows.front();
    }
    // Makes the outbox capture fail from now on: every flush of captured changes is refused,
    // as a full disk or a broken outbox table would refuse it.
    void refuseOutboxWrites() {
        sql("CREATE TRIGGER refuse_outbox_rows BEFORE INSERT ON sync_outbox "
            "BEGIN SELECT RAISE(ABORT, 'outbox refused'); END");
    }
};

// Fails every statement: a call given nothing to work on must not reach the database.
class PricingSilentExecutor final : public db::Executor {
public:
    db::Rows runSelect(const std::string& sql, const db::SqlArgs&) override { fail(sql); }
    std::int64_t runInsert(const std::string& sql, const db::SqlArgs&) override { fail(sql); }
    std::int64_t runUpdate(const std::string& sql, const db::SqlArgs&) override { fail(sql); }
    std::int64_t runDelete(const std::string& sql, const db::SqlArgs&) override { fail(sql); }
    void runCustom(const std::string& sql, const db::SqlArgs&) override { fail(sql); }
    void runBatched(const db::Batch&) override { fail("batch"); }
    std::unique_ptr<db::TransactionExecutor> beginTransaction() override { fail("transaction"); }
    bool supportsNestedTransactions() const override { return false; }
    const db::WriteContext& context() const override { return _context; }
    void notifyUpdates(const std::vector<db::TableUpdate>&) override {}

private:
    [[noreturn]] static void fail(const std::string& what) { throw std::logic_error("unexpected statement: " + what); }
    db::WriteContext _context;
};

}  // namespace brelo::pricing_storage::testing
