#pragma once

// The requisites of discounts (`discount_requisites`, no other filter), grouped by discount in
// the order the database returns them; discounts without rows are absent. The contract sends
// the synchronous read to the database as one job.

#include "app/database/database.h"
#include "app/database/executor.h"
#include "app/database/generated/tables_pricing.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace brelo::pricing_storage {

class DiscountRequisitesDao {
public:
    DiscountRequisitesDao() = delete;

    static std::map<std::int64_t, std::vector<db::DiscountRequisite>> getByDiscountIds(
        db::Executor& executor, const std::vector<std::int64_t>& discountIds);
};

class DiscountRequisitesDaoContract {
public:
    virtual ~DiscountRequisitesDaoContract() = default;
    virtual QCoro::Task<std::map<std::int64_t, std::vector<db::DiscountRequisite>>> getByDiscountIds(
        std::vector<std::int64_t> discountIds) = 0;
};

// The contract over the till's one database; an empty id list answers at once, without a job.
class DatabaseDiscountRequisitesDao final : public DiscountRequisitesDaoContract {
public:
    explicit DatabaseDiscountRequisitesDao(std::shared_ptr<db::Database> database);
    QCoro::Task<std::map<std::int64_t, std::vector<db::DiscountRequisite>>> getByDiscountIds(
        std::vector<std::int64_t> discountIds) override;

private:
    std::shared_ptr<db::Database> _database;
};

}  // namespace brelo::pricing_storage
