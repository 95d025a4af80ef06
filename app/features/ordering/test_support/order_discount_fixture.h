#pragma once

// The whole till over a database file of the test's own, with a small catalogue for order
// discounts: Burger (menu item 1, 1000 at 18 % "MT_18_F"), Steak (menu item 2, 2000 at 18 %),
// and the variants Water (20, 500 at 5 % "MT_5_R"), Cookie (21, 250 at 18 %) and Card (22,
// sold by membership plans, 0). Discounts, plans, memberships, orders and lines are seeded
// by the test.

#include "app/data/app_caches.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_menus.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/ordering/data/discount/discount_data_providers.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/test_support/whole_till_fixture.h"
#include "testing/await_task.h"
#include "testing/write_faults.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering::testing {

inline constexpr std::int64_t kDiscBurger = 1;
inline constexpr std::int64_t kDiscSteak = 2;
inline constexpr std::int64_t kDiscWater = 20;
inline constexpr std::int64_t kDiscCookie = 21;
inline constexpr std::int64_t kDiscCard = 22;

struct OrderDiscountSeed {
    db::DiscountTypeEnum type = db::DiscountTypeEnum::percentage;
    std::int64_t amount = 1000;
    std::int64_t automatic = 0;
    std::optional<std::int64_t> minimumAmount;
    std::int64_t applyOnBlocks = 0;
};

class OrderDiscountFixture : public WholeTillFixture {
protected:
    void SetUp() override {
        WholeTillFixture::SetUp();
        seedDiscountCatalogue();
    }

    void seedDiscountCatalogue() {
        seedVatRates({{1, "MT_18_F", 18}, {2, "MT_5_R", 5}});
        auto item = [](std::int64_t id, const char* name, std::int64_t price) {
            auto row = db::MenuItemsCompanion::insert(id);
            row.name = std::optional<std::string>(name);
            row.price = std::optional<std::int64_t>(price);
            row.vatId = std::optional<std::int64_t>(1);
            return row;
        };
        seed(item(kDiscBurger, "Burger", 1000));
        seed(item(kDiscSteak, "Steak", 2000));
        db::ProductsCompanion product;
        product.id = 100;
        product.slug = std::string("shop");
        product.title = std::string("Shop");
        seed(product);
        auto variant = [](std::int64_t id, const char* title, std::int64_t price, std::int64_t vatId) {
            db::VariantsCompanion row;
            row.id = id;
            row.productId = 100;
            row.title = std::optional<std::string>(title);
            row.unitPrice = std::optional<std::int64_t>(price);
            row.vatId = std::optional<std::int64_t>(vatId);
            row.pricingType = db::PricingTypeEnum::static_;
            row.isTrackingInventory = false;
            row.allowOutOfStock = true;
            return row;
        };
        seed(variant(kDiscWater, "Water", 500, 2));
        seed(variant(kDiscCookie, "Cookie", 250, 1));
        seed(variant(kDiscCard, "Card", 0, 1));
    }

    void sql(const std::string& statement, db::SqlArgs args = {}) {
        run([statement, args](db::Executor& ex) { ex.runCustom(statement, args); });
    }
    // `sql` as the write-fault helpers take it.
    brelo::testing::SqlRunner sqlRunner() {
        return [this](const std::string& statement, const db::SqlArgs& args) { sql(statement, args); };
    }

    // A discount offered at the till ("POS"), targeting everything.
    void discount(std::int64_t id, const OrderDiscountSeed& given = {}) {
        auto row = db::DiscountsCompanion::insert(id, std::optional<std::string>(),
                                                  std::optional<std::string>("Discount " + std::to_string(id)),
                                                  std::optional<db::DiscountTypeEnum>(given.type));
        row.amount = std::optional<std::int64_t>(given.amount);
        row.active = std::optional<std::int64_t>(1);
        row.automatic = std::optional<std::int64_t>(given.automatic);
        row.applyOnBlocks = std::optional<std::int64_t>(given.applyOnBlocks);
        row.minimumAmount = given.minimumAmount;
        seed(row);
        seed(db::DiscountSalesChannelsCompanion::insert(++_discRows, std::optional<std::int64_t>(id),
                                                        std::optional<std::string>("POS")));
    }
    // The discount covers only the items filed under a taxon nothing is filed under.
    void targetNothing(std::int64_t discountId) {
        seed(db::DiscountablesCompanion::insert(++_discRows, std::optional<std::int64_t>(discountId),
                                                std::optional<std::string>("999"),
                                                std::optional<std::string>("taxon")));
    }
    void combination(std::int64_t first, std::int64_t second) {
        seed(db::DiscountCombinationsCompanion::insert(++_discRows, std::optional<std::int64_t>(first),
                                                       std::optional<std::int64_t>(second)));
    }
    void requiresPlan(std::int64_t discountId, const std::string& planId) {
        seed(db::DiscountRequisitesCompanion::insert(++_discRows, std::optional<std::int64_t>(discountId),
                                                     std::optional<std::string>("membership_plan"),
                                                     std::optional<std::string>(planId),
                                                     std::optional<std::int64_t>(1)));
    }
    // A live plan naming `discountId` and selling `variantId`.
    void plan(const std::string& id, std::optional<std::int64_t> discountId,
              std::optional<std::int64_t> variantId = std::nullopt) {
        sql("INSERT INTO membership_plans (id, name, status, enrollment_mode, variant_id, discount_id)"
            " VALUES (?1, ?1, 'active', 'manual', ?2, ?3)",
            {id, variantId ? db::SqlValue(*variantId) : db::SqlValue(),
             discountId ? db::SqlValue(*discountId) : db::SqlValue()});
    }
    void membership(const std::string& userId, const std::string& planId) {
        sql("INSERT INTO memberships (id, user_id, membership_plan_id, status) VALUES (?1, ?2, ?3, 'active')",
            {"m-" + userId + "-" + planId, userId, planId});
    }

    void storeOrder(const std::string& id, std::optional<std::string> customer = std::nullopt,
                    db::PaymentStatusEnum payment = db::PaymentStatusEnum::notPaid,
                    db::OrderStatusEnum status = db::OrderStatusEnum::pending) {
        db::Order row;
        row.id = id;
        row.orderType = db::OrderTypeEnum::order;
        row.salesChannel = db::SalesChannelEnum::pos;
        row.posDeviceId = 7;
        row.posLocationId = 3;
        row.paymentStatus = payment;
        row.status = status;
        row.fulfilmentStatus = db::FulfilmentStatusEnum::unfulfilled;
        row.totalCurrency = db::CurrencyEnum::euro;
        row.subTotal = 0;
        row.totalAmount = 0;
        row.placedById = "staff-1";
        row.userId = std::move(customer);
        row.createdAt = 1'700'000'000'000'000;
        seed(row);
    }
    // A sale line of `quantity` at `unitPrice`, VAT `vatPercent` (rate id `vatId`) on its total.
    OrderableModel line(const std::string& id, const std::string& orderId, db::OrderableTypeEnum type,
                        std::int64_t catalogueId, std::int64_t quantity, std::int64_t unitPrice,
                        std::int64_t vatId = 1, std::int64_t vatPercent = 18) {
        OrderableModel row;
        row.id = id;
        row.orderId = orderId;
        row.orderableType = type;
        row.orderableId = std::to_string(catalogueId);
        row.quantity = quantity;
        row.unitPrice = unitPrice;
        row.originalUnitPrice = unitPrice;
        row.discountedUnitPrice = unitPrice;
        row.totalAmount = quantity * unitPrice;
        row.undiscountedTotal = quantity * unitPrice;
        row.discountTotal = 0;
        row.vatId = vatId;
        row.vatAmount = (quantity * unitPrice * vatPercent * 2 + (100 + vatPercent)) / (2 * (100 + vatPercent));
        row.unitCurrency = db::CurrencyEnum::euro;
        row.totalCurrency = db::CurrencyEnum::euro;
        row.isRefund = 0;
        row.isProcessed = 0;
        row.posDeviceId = 7;
        return row;
    }
    void store(std::vector<OrderableModel> rows) {
        auto provider = lines();
        run([provider, rows](db::Executor& ex) {
            for (const auto& row : rows) provider->insertOrderable(ex, row);
        });
    }
    std::shared_ptr<OrderableDataProvider> lines() {
        return registry.get<DynamicOrderableDataProvider>()->getProvider();
    }
    std::vector<OrderableModel> linesOf(const std::string& orderId) {
        return brelo::testing::awaitTask(lines()->getOrderablesByOrderId(orderId));
    }
    std::optional<OrderableModel> lineOf(const std::string& id) {
        return brelo::testing::awaitTask(lines()->getOrderableById(id));
    }
    std::vector<OrderableModel> markersOf(const std::string& orderId) {
        std::vector<OrderableModel> out;
        for (auto& line : linesOf(orderId)) {
            if (line.orderableType == db::OrderableTypeEnum::discount && !line.deletedAt) out.push_back(line);
        }
        return out;
    }
    std::optional<OrderModel> orderRow(const std::string& orderId) {
        return brelo::testing::awaitTask(registry.get<OrderRepository>()->getOrderById(orderId));
    }
    // The order's live applications with their live allocations' amounts by line id.
    struct AppliedDiscount {
        db::DiscountApplication application;
        std::vector<std::pair<std::string, std::int64_t>> allocations;
    };
    std::vector<AppliedDiscount> applicationsOf(const std::string& orderId) {
        std::shared_ptr<const DiscountApplicationsDataProvider> apps =
            registry.get<DynamicDiscountApplicationsDataProvider>()->getProvider();
        std::shared_ptr<const DiscountAllocationsDataProvider> allocations =
            registry.get<DynamicDiscountAllocationsDataProvider>()->getProvider();
        return run([orderId, apps, allocations](db::Executor& ex) {
            std::vector<AppliedDiscount> out;
            for (const auto& application : apps->getForOrder(ex, orderId)) {
                AppliedDiscount applied{application, {}};
                for (const auto& allocation : allocations->getForApplication(ex, application.id)) {
                    applied.allocations.emplace_back(allocation.allocatableId.value_or(""), allocation.amount.value_or(0));
                }
                std::sort(applied.allocations.begin(), applied.allocations.end());
                out.push_back(std::move(applied));
            }
            return out;
        });
    }

private:
    std::int64_t _discRows = 0;
};

}  // namespace brelo::ordering::testing
