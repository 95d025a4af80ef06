#pragma once

// The order-line access object as the service registry hands it out, over the row record of
// its line table (`Orderable` for the till's own lines): each operation sends the matching
// `OrderablesDao` function to the database as one job.

#include "app/features/order_storage/data/orderables_dao.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::db {
class Database;
}

namespace brelo::order_storage {

template <typename Row>
class OrderablesDaoContract {
public:
    virtual ~OrderablesDaoContract() = default;

    virtual QCoro::Task<std::int64_t> create(OrderableModel line) = 0;
    virtual QCoro::Task<void> upsertMultiple(std::vector<OrderableModel> lines) = 0;
    virtual QCoro::Task<std::int64_t> patch(std::string id, db::daos::OrderablePatch values) = 0;
    virtual QCoro::Task<std::int64_t> remove(std::string id) = 0;
    virtual QCoro::Task<std::optional<Row>> getById(std::string id) = 0;
    virtual QCoro::Task<std::vector<Row>> getByOrderId(std::string orderId, bool withTrashed) = 0;
    virtual QCoro::Task<std::vector<Row>> getByParentOrderableId(std::string parentOrderableId) = 0;
    virtual QCoro::Task<std::vector<Row>> getWithChildren(std::string id, bool withRefund) = 0;
};

// The contract over the till's own line table.
class DatabaseOrderablesDao final : public OrderablesDaoContract<db::Orderable> {
public:
    DatabaseOrderablesDao(std::shared_ptr<db::Database> database, std::shared_ptr<const Clock> clock);

    QCoro::Task<std::int64_t> create(OrderableModel line) override;
    QCoro::Task<void> upsertMultiple(std::vector<OrderableModel> lines) override;
    QCoro::Task<std::int64_t> patch(std::string id, db::daos::OrderablePatch values) override;
    QCoro::Task<std::int64_t> remove(std::string id) override;
    QCoro::Task<std::optional<db::Orderable>> getById(std::string id) override;
    QCoro::Task<std::vector<db::Orderable>> getByOrderId(std::string orderId, bool withTrashed) override;
    QCoro::Task<std::vector<db::Orderable>> getByParentOrderableId(std::string parentOrderableId) override;
    QCoro::Task<std::vector<db::Orderable>> getWithChildren(std::string id, bool withRefund) override;

private:
    std::shared_ptr<db::Database> _database;
    std::shared_ptr<const Clock> _clock;
};

}  // namespace brelo::order_storage
