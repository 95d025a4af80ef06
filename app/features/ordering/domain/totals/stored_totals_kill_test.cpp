// A sale's stored totals always agree with its stored lines, however the process ends: a child
// process (this test binary again) builds sales through the till's own wiring, adding, changing
// and deleting lines and adding tips, and is killed at a random moment after its first stored
// edit, again and again on one database file. The parent then reads every stored sale and works
// its totals out afresh from its lines.

#include "app/data/app_caches.h"
#include "app/features/ordering/data/line_additions/add_product_variant_use_case.h"
#include "app/features/ordering/data/line_additions/add_tip_use_case.h"
#include "app/features/ordering/data/line_edits/line_edit_use_cases.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/totals/order_money_views.h"
#include "app/features/ordering/domain/totals/order_totals.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/ordering/test_support/unstored_sale.h"
#include "app/features/ordering/test_support/whole_till_fixture.h"
#include "app/database/sql_value.h"
#include "app/utils/ulid.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace brelo::ordering {
namespace {

constexpr const char* kFolderVariable = "BRELO_SALE_KILL_FOLDER";
constexpr const char* kSeedVariable = "BRELO_SALE_KILL_SEED";
constexpr int kKills = 110;
constexpr std::int64_t kCola = 100;
constexpr std::int64_t kBurger = 101;

CalculatedDiscountEntity pricedLine(std::int64_t quantity, std::int64_t unitPrice) {
    DiscountEntity entity;
    entity.quantity = quantity;
    entity.originalUnitPrice = Money::fromInt(unitPrice);
    entity.unitPrice = Money::fromInt(unitPrice);
    return CalculateDiscountUseCase().call(entity);
}

struct StoredLine {
    std::string id;
    std::int64_t unitPrice = 0;
};

class SaleKillTest : public testing::WholeTillFixture {
protected:
    QString dataFolder() const override {
        if (const char* folder = std::getenv(kFolderVariable)) return QString::fromLocal8Bit(folder);
        return _shared.path();
    }

    std::vector<std::string> storedSales() {
        return run(+[](db::Executor& ex) {
            std::vector<std::string> ids;
            for (const auto& row : ex.runSelect("SELECT id FROM orders WHERE deleted_at IS NULL ORDER BY id", {}).values) {
                ids.push_back(db::readText(row.at(0)));
            }
            return ids;
        });
    }
    std::vector<StoredLine> storedLines() {
        return run(+[](db::Executor& ex) {
            std::vector<StoredLine> lines;
            const auto rows = ex.runSelect(
                "SELECT id, unit_price FROM orderables WHERE deleted_at IS NULL AND orderable_type = 'variant' "
                "AND parent_orderable_id IS NULL ORDER BY id",
                {});
            for (const auto& row : rows.values) {
                lines.push_back({db::readText(row.at(0)), db::readInteger(row.at(1))});
            }
            return lines;
        });
    }

    // One random edit of the kinds a cashier makes; a refused edit is left at that. Answers
    // whether the edit was stored.
    bool randomEdit(std::mt19937& random) {
        const auto sales = storedSales();
        const auto lines = storedLines();
        const int kind = sales.empty() ? 0 : static_cast<int>(random() % 5);
        const std::int64_t quantity = 1 + static_cast<std::int64_t>(random() % 4);
        const std::int64_t variant = random() % 2 == 0 ? kCola : kBurger;
        const std::int64_t price = variant == kCola ? 250 : 990;
        try {
            if (kind == 0) {
                const std::string orderId = ulidToUuid(newUlid());
                brelo::testing::awaitTask(registry.get<AddProductVariantUseCase>()->call(
                    pricedLine(quantity, price), orderId, testing::unstoredSale(orderId), variant));
            } else if (kind == 1 || (lines.empty() && kind != 4)) {
                const std::string orderId = sales[random() % sales.size()];
                const OrderWithDetails sale =
                    brelo::testing::awaitTask(registry.get<OrderRepository>()->getOrderByIdWithDetails(orderId, 3, false));
                brelo::testing::awaitTask(registry.get<AddProductVariantUseCase>()->call(pricedLine(quantity, price),
                                                                                       orderId, sale, variant));
            } else if (kind == 2) {
                const StoredLine& line = lines[random() % lines.size()];
                brelo::testing::awaitTask(registry.get<UpdateOrderableUseCase>()->call(
                    std::nullopt, catalogue::PricingCustomer{}, pricedLine(quantity, line.unitPrice), true, true, 3,
                    std::nullopt, line.id));
            } else if (kind == 3) {
                brelo::testing::awaitTask(
                    registry.get<DeleteOrderableUseCase>()->call(lines[random() % lines.size()].id));
            } else {
                const std::string orderId = sales[random() % sales.size()];
                const OrderWithDetails sale =
                    brelo::testing::awaitTask(registry.get<OrderRepository>()->getOrderByIdWithDetails(orderId, 3, false));
                brelo::testing::awaitTask(registry.get<AddTipUseCase>()->call(orderId, sale, 50 * quantity));
            }
        } catch (const std::exception& refused) {
            std::fprintf(stderr, "edit %d refused: %s\n", kind, refused.what());
            return false;
        }
        return true;
    }

    brelo::testing::TempDir _shared;
};

// The child: does nothing unless started by the parent below.
TEST_F(SaleKillTest, Child) {
    const char* seed = std::getenv(kSeedVariable);
    if (!seed) GTEST_SKIP() << "runs only as the child of the kill test";
    brelo::testing::awaitTask(registry.get<VatCacheState>()->init());
    std::mt19937 random(static_cast<unsigned>(std::strtoul(seed, nullptr, 10)));
    bool told = false;
    for (int edit = 0; edit < 100000; ++edit) {
        if (randomEdit(random) && !told) {
            // The parent arms its kill from here on.
            std::printf("stored\n");
            std::fflush(stdout);
            told = true;
        }
    }
    FAIL() << "the child was not killed";
}

TEST_F(SaleKillTest, EveryStoredSaleKeepsTotalsEqualToItsLinesThroughKills) {
    seedVatRates({{1, "MT_18_F", 18}, {2, VatCacheState::kTipVatCode, 0}});
    seedStockFreeVariant(10, "Cola", kCola, "Can", 250, 1);
    seedStockFreeVariant(11, "Burger", kBurger, "Beef", 990, 1);

    std::mt19937 random(20261218);
    int kills = 0;
    for (int round = 0; round < kKills; ++round) {
        QProcess child;
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(kFolderVariable, _shared.path());
        env.insert(kSeedVariable, QString::number(round));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.setStandardErrorFile(QProcess::nullDevice());
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SaleKillTest.Child"});
        ASSERT_TRUE(child.waitForStarted(30000));
        // The kill lands while the child writes: the random delay starts once it has stored its
        // first edit (the start-up before it takes longer than the delay on a slow build).
        // GoogleTest writes its own lines first.
        bool stored = false;
        while (!stored && child.state() == QProcess::Running) {
            if (!child.canReadLine()) {
                child.waitForReadyRead(100);
                continue;
            }
            stored = child.readLine().trimmed() == "stored";
        }
        ASSERT_TRUE(stored) << "round " << round << ": the child ended before it stored an edit";
        QThread::msleep(5 + random() % 80);
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "round " << round << " ended on its own";
        ++kills;
    }
    EXPECT_GE(kills, 100);

    const auto sales = storedSales();
    ASSERT_GE(sales.size(), 5u) << "the children built too few sales to show anything";
    ASSERT_GE(storedLines().size(), 5u);
    auto convert = registry.get<ConvertToOrderWithDetailsUseCase>();
    auto orders = registry.get<OrderRepository>();
    const auto calculator = registry.get<OrderTotalsCalculator>();
    const auto vats = registry.get<VatCacheState>();
    for (const auto& orderId : sales) {
        const auto row = brelo::testing::awaitTask(orders->getOrderById(orderId));
        ASSERT_TRUE(row) << orderId;
        const OrderWithDetails sale = brelo::testing::awaitTask(convert->call(*row));
        const OrderMoneyViews views(sale, *calculator, *vats);
        const OrderTotalsDto totals = views.totals();
        EXPECT_EQ(row->totalAmount, totals.total) << orderId;
        EXPECT_EQ(row->subTotal, totals.refundExcludedSubTotal) << orderId;
        EXPECT_EQ(row->vatTotal.value_or(0), views.chargedVatMinor()) << orderId;
    }
}

}  // namespace
}  // namespace brelo::ordering
