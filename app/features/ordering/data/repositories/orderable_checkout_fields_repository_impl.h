#pragma once

#include "app/features/ordering/domain/repositories/orderable_checkout_fields_repository.h"

#include <memory>

namespace brelo {
class Clock;
}
namespace brelo::db {
class Database;
}

namespace brelo::ordering {

// The line checkout-field values of the till's main tables (also on a satellite till).
class OrderableCheckoutFieldsRepositoryImpl final : public OrderableCheckoutFieldsRepository {
public:
    OrderableCheckoutFieldsRepositoryImpl(std::shared_ptr<db::Database> database, std::shared_ptr<Clock> clock);

    QCoro::Task<std::vector<order_storage::OrderableCheckoutFieldWithCheckOutFieldDTO>> getOrderableCheckoutField(
        std::string orderableId) override;
    QCoro::Task<std::int64_t> updateOrderableCheckoutFields(std::optional<std::int64_t> checkoutFieldId,
                                                            std::optional<std::string> value,
                                                            std::string orderableId) override;

private:
    std::shared_ptr<db::Database> _database;
    std::shared_ptr<Clock> _clock;
};

}  // namespace brelo::ordering
