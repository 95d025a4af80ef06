#pragma once

// The two small providers without a replica twin: they always use the till's main tables, on
// a satellite till too.

#include "app/database/database.h"
#include "app/database/generated/tables_orders.h"
#include "app/features/order_storage/domain/order_side_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::ordering {

// The venue's takeaway delivery type.
class PrimaryDeliveryTypeDataProvider {
public:
    explicit PrimaryDeliveryTypeDataProvider(std::shared_ptr<db::Database> database);

    // The first live `delivery_types` row of type "takeaway", or none.
    QCoro::Task<std::optional<db::DeliveryType>> getByType() const;

private:
    std::shared_ptr<db::Database> _database;
};

// The checkout-field values of order lines (`orderables_checkout_fields`).
class OrderableCheckoutFieldsDataProvider {
public:
    virtual ~OrderableCheckoutFieldsDataProvider() = default;

    virtual std::shared_ptr<db::Database> database() const = 0;

    // ---- synchronous forms (inside a job) ----
    // The line's values joined with their field definitions.
    virtual std::vector<order_storage::OrderableCheckoutFieldWithCheckOutFieldDTO> getOrderableCheckoutFields(
        db::Executor& executor, const std::string& orderableId) const = 0;
    // `value` and `updated_at` (now, UTC) of the line's row of the field; answers the rows
    // changed.
    virtual std::int64_t updateOrderableCheckoutFields(db::Executor& executor, std::int64_t checkoutFieldId,
                                                       const std::string& value,
                                                       const std::string& orderableId) const = 0;
    // A new value row of the line (id a new 26-character ULID; no value stores empty text is
    // the caller's choice). Throws std::invalid_argument, before writing, when no checkout
    // field definition of that id is stored.
    virtual std::int64_t createOrderableCheckoutField(db::Executor& executor, std::int64_t checkoutFieldId,
                                                      const std::optional<std::string>& value,
                                                      const std::string& orderableId) const = 0;

    // ---- asynchronous forms (GUI thread) ----
    QCoro::Task<std::vector<order_storage::OrderableCheckoutFieldWithCheckOutFieldDTO>> getOrderableCheckoutFields(
        std::string orderableId) const;
    QCoro::Task<std::int64_t> updateOrderableCheckoutFields(std::int64_t checkoutFieldId, std::string value,
                                                            std::string orderableId) const;
};

// The one implementation, over the main tables.
class PrimaryOrderableCheckoutFieldsDataProvider final : public OrderableCheckoutFieldsDataProvider {
public:
    PrimaryOrderableCheckoutFieldsDataProvider(std::shared_ptr<db::Database> database,
                                               std::shared_ptr<const Clock> clock);

    std::shared_ptr<db::Database> database() const override { return _database; }
    std::vector<order_storage::OrderableCheckoutFieldWithCheckOutFieldDTO> getOrderableCheckoutFields(
        db::Executor& executor, const std::string& orderableId) const override;
    std::int64_t updateOrderableCheckoutFields(db::Executor& executor, std::int64_t checkoutFieldId,
                                               const std::string& value, const std::string& orderableId) const override;
    std::int64_t createOrderableCheckoutField(db::Executor& executor, std::int64_t checkoutFieldId,
                                              const std::optional<std::string>& value,
                                              const std::string& orderableId) const override;
    using OrderableCheckoutFieldsDataProvider::getOrderableCheckoutFields;
    using OrderableCheckoutFieldsDataProvider::updateOrderableCheckoutFields;

private:
    std::shared_ptr<db::Database> _database;
    std::shared_ptr<const Clock> _clock;
};

// The takeaway delivery type for the ordering use cases.
class DeliveryTypeRepository {
public:
    virtual ~DeliveryTypeRepository() = default;
    virtual QCoro::Task<std::optional<db::DeliveryType>> getByType() = 0;
};

class DeliveryTypeRepositoryImpl final : public DeliveryTypeRepository {
public:
    explicit DeliveryTypeRepositoryImpl(std::shared_ptr<PrimaryDeliveryTypeDataProvider> provider);
    QCoro::Task<std::optional<db::DeliveryType>> getByType() override;

private:
    std::shared_ptr<PrimaryDeliveryTypeDataProvider> _provider;
};

class GetDeliveryTypeUseCase {
public:
    explicit GetDeliveryTypeUseCase(std::shared_ptr<DeliveryTypeRepository> repository);
    QCoro::Task<std::optional<db::DeliveryType>> call();

private:
    std::shared_ptr<DeliveryTypeRepository> _repository;
};

}  // namespace brelo::ordering
