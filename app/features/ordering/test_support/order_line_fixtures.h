#pragma once

// Small order lines of every kind and a measurement-unit cache with chosen units, for tests
// of the order and line read models and of what builds them.

#include "app/data/app_caches.h"
#include "app/features/ordering/data/order/dtos/orderable_with_details_dto.h"
#include "testing/await_task.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace brelo::ordering::testing {

using db::OrderableTypeEnum;

// A line row with an id, a kind and, when given, a parent.
inline OrderableModel lineRow(std::string id, OrderableTypeEnum type, std::optional<std::string> parentId = std::nullopt) {
    OrderableModel row;
    row.id = std::move(id);
    row.orderId = "order-1";
    row.orderableType = type;
    row.parentOrderableId = std::move(parentId);
    row.quantity = 1;
    return row;
}

inline OrderableVariant variantLine(OrderableModel row, std::int64_t variantId = 11, std::int64_t productId = 7) {
    row.orderableType = OrderableTypeEnum::variant;
    row.orderableId = std::to_string(variantId);
    catalogue::ProductModel product;
    product.id = productId;
    product.title = "Espresso beans";
    return OrderableVariant{.orderable = std::move(row),
                            .variant = VariantDto{.id = variantId, .productId = productId, .title = "250 g"},
                            .product = std::move(product)};
}

inline OrderableMenuItem menuItemLine(OrderableModel row, std::int64_t menuItemId = 21) {
    row.orderableType = OrderableTypeEnum::menuItem;
    row.orderableId = std::to_string(menuItemId);
    return OrderableMenuItem{.orderable = std::move(row), .menuItem = MenuItemDto{.id = menuItemId, .name = "Burger"}};
}

inline OrderableFee feeLine(OrderableModel row, std::int64_t feeId = 31) {
    row.orderableType = OrderableTypeEnum::fee;
    row.orderableId = std::to_string(feeId);
    catalogue::FeesModel fee;
    fee.id = feeId;
    fee.name = "Bottle deposit";
    fee.amount = 10;
    return OrderableFee{.orderable = std::move(row), .feeModel = std::move(fee)};
}

inline OrderableDiscount discountLine(OrderableModel row, std::int64_t discountId = 41,
                                      db::DiscountTypeEnum type = db::DiscountTypeEnum::percentage, std::int64_t amount = 1000) {
    row.orderableType = OrderableTypeEnum::discount;
    row.orderableId = std::to_string(discountId);
    pricing_storage::DiscountModel discount;
    discount.id = discountId;
    discount.code = "TENOFF";
    discount.type = type;
    discount.amount = amount;
    return OrderableDiscount{.orderable = std::move(row), .discountModel = std::move(discount)};
}

inline OrderableAddOn addOnLine(OrderableModel row, std::string itemId = "addon-9") {
    row.orderableType = OrderableTypeEnum::addon;
    row.orderableId = itemId;
    catalogue::AddonGroupItemModel item;
    item.id = std::move(itemId);
    item.name = "Extra cheese";
    return OrderableAddOn{.orderable = std::move(row), .addonGroupItem = std::move(item)};
}

inline OrderableTip tipLine(OrderableModel row) {
    row.orderableType = OrderableTypeEnum::tip;
    return OrderableTip{.orderable = std::move(row)};
}

inline OrderableProductionMessage messageLine(OrderableModel row, std::string messageId = "msg-1") {
    row.orderableType = OrderableTypeEnum::productionMessage;
    row.orderableId = messageId;
    db::models::ProductionMessageModel message;
    message.id = std::move(messageId);
    message.name = "Allergy";
    message.messageText = "No nuts";
    return OrderableProductionMessage{.orderable = std::move(row), .productionMessageModel = std::move(message)};
}

// A unit of the cache: identifier, symbol, factor and kind.
struct UnitSpec {
    std::string identifier;
    std::optional<std::string> symbol;
    std::optional<double> factor;
    MeasurementUnitTypeEnum type = MeasurementUnitTypeEnum::weight;
};

class FixedUnitsProvider final : public MeasurementUnitDataProvider {
public:
    explicit FixedUnitsProvider(std::vector<UnitSpec> specs) : _specs(std::move(specs)) {}
    int watch(std::function<void(std::vector<MeasurementUnit>)>, std::function<void(std::exception_ptr)>) override { return 1; }
    void unwatch(int) override {}
    QCoro::Task<std::vector<MeasurementUnit>> getAllUnits() override {
        std::vector<MeasurementUnit> units;
        std::int64_t id = 0;
        for (const auto& unit : _specs) {
            ++id;
            units.push_back(MeasurementUnit{.id = id,
                                            .name = unit.identifier,
                                            .unitIdentifier = unit.identifier,
                                            .unitSymbol = unit.symbol,
                                            .conversionFactor = unit.factor,
                                            .measurementUnitTypeId = id});
        }
        co_return units;
    }
    QCoro::Task<std::vector<std::pair<std::int64_t, MeasurementUnitTypeEnum>>> getAllUnitTypes() override {
        std::vector<std::pair<std::int64_t, MeasurementUnitTypeEnum>> types;
        std::int64_t id = 0;
        for (const auto& unit : _specs) types.emplace_back(++id, unit.type);
        co_return types;
    }

private:
    std::vector<UnitSpec> _specs;
};

// A loaded cache holding exactly these units.
inline std::shared_ptr<MeasurementUnitCacheState> unitCache(std::vector<UnitSpec> specs) {
    auto cache = std::make_shared<MeasurementUnitCacheState>(std::make_shared<FixedUnitsProvider>(std::move(specs)));
    brelo::testing::awaitTask(cache->load());
    return cache;
}

}  // namespace brelo::ordering::testing
