// Budget: the read model (`OrderWithDetails`) of an order of 200 lines (variants, menu items
// with add-ons, fees, kitchen messages and five order discounts allocated to lines) at most
// 5 ms, median, awaited from the GUI thread. A build is one database job whatever the number
// of lines; the counters report the jobs and the statements of one build, for the 200-line
// order and for an order of one line. The time on the database thread is reported beside.

#include "bench/bench_support.h"
#include "app/database/app_database.h"
#include "app/database/database.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_device.h"
#include "app/database/generated/tables_menus.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/order_storage/data/orders_dao.h"
#include "app/features/ordering/data/order/mappers/order_details_mapper.h"
#include "app/features/ordering/data/order/mappers/order_read_sources.h"
#include "app/features/ordering/data/order/mappers/orderable_details_mapper.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/kernel/marked_time.h"
#include "app/utils/clock.h"

#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace brelo::db;
using brelo::bench::app;
using brelo::bench::await;
using brelo::ordering::OrderWithDetails;

constexpr std::int64_t kNow = 1'767'225'600'000'000;
constexpr const char* kBigOrder = "01890a5d-ac96-774b-bcce-b16000000200";
constexpr const char* kSmallOrder = "01890a5d-ac96-774b-bcce-b16000000001";

// Counts the selects of a build.
class SelectCounter final : public Executor {
public:
    explicit SelectCounter(Executor& next) : _next(next) {}
    Rows runSelect(const std::string& sql, const SqlArgs& args) override {
        ++selects;
        return _next.runSelect(sql, args);
    }
    std::int64_t runInsert(const std::string& sql, const SqlArgs& args) override { return _next.runInsert(sql, args); }
    std::int64_t runUpdate(const std::string& sql, const SqlArgs& args) override { return _next.runUpdate(sql, args); }
    std::int64_t runDelete(const std::string& sql, const SqlArgs& args) override { return _next.runDelete(sql, args); }
    void runCustom(const std::string& sql, const SqlArgs& args) override { _next.runCustom(sql, args); }
    void runBatched(const Batch& batch) override { _next.runBatched(batch); }
    std::unique_ptr<TransactionExecutor> beginTransaction() override { return _next.beginTransaction(); }
    bool supportsNestedTransactions() const override { return _next.supportsNestedTransactions(); }
    const WriteContext& context() const override { return _next.context(); }
    void notifyUpdates(const std::vector<TableUpdate>& updates) override { _next.notifyUpdates(updates); }
    int selects = 0;

private:
    Executor& _next;
};

brelo::order_storage::OrderableModel benchLine(const std::string& orderId, std::int64_t n, OrderableTypeEnum type,
                                               std::optional<std::string> orderableId) {
    brelo::order_storage::OrderableModel line;
    line.id = fmt::format("01890a5d-ac96-774b-bcce-{:012}", n);
    line.orderId = orderId;
    line.orderableType = type;
    line.orderableId = std::move(orderableId);
    line.quantity = 1;
    line.unitPrice = 450;
    line.totalAmount = 450;
    line.undiscountedTotal = 450;
    line.vatAmount = 69;
    line.vatId = 1;
    line.productName = "Line " + std::to_string(n);
    line.isRefund = 0;
    line.createdAt = brelo::MarkedTime::utcAt(kNow + n);
    return line;
}

struct ReadModelFixture {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    brelo::SystemClock clock;
    std::shared_ptr<brelo::ordering::OrderDetailsMapper> mapper;

    ReadModelFixture() {
        app();
        db = std::make_unique<Database>(appDatabaseOptions(dir.filePath("read_model.db").toStdString()));
        await(db->write(
            [](Executor& ex, ReadModelFixture* self) {
                transaction(ex, [self](Executor& tx) { self->seed(tx); });
                return 0;
            },
            this));
        auto lines = std::make_shared<brelo::ordering::OrderableDetailsMapper>(
            std::make_shared<brelo::ordering::StoredPriceListSwitchesSource>(),
            std::make_shared<brelo::ordering::NoScaleLabels>());
        mapper = std::make_shared<brelo::ordering::OrderDetailsMapper>(brelo::ordering::OrderDetailsMapper::Sources{
            .lines = std::make_shared<brelo::ordering::StoredOrderLineSource>(lines),
            .customers = std::make_shared<brelo::ordering::StoredCustomerSource>(),
            .tables = std::make_shared<brelo::ordering::StoredTableSource>(),
            .payments = std::make_shared<brelo::ordering::StoredDeductiblePaymentsSource>(),
            .discounts = std::make_shared<brelo::ordering::StoredOrderDiscountSource>(),
            .rules = std::make_shared<brelo::ordering::StoredDiscountRuleSource>(),
            .scale = std::make_shared<const brelo::ordering::OrderableQuantityScale>(nullptr),
            .packLines = std::make_shared<brelo::ordering::NoFixedQuantityPackLines>(),
            .switches = std::make_shared<brelo::ordering::StoredPriceListSwitchesSource>()});
    }

    void seed(Executor& tx) {
        // The catalogue: 500 products with a variant each, 300 menu items, 100 add-ons, 50 fees,
        // 20 discounts, 30 kitchen messages.
        for (std::int64_t i = 1; i <= 500; ++i) {
            insert(tx, ProductsCompanion::insert("Product " + std::to_string(i), "p" + std::to_string(i), i));
            auto variant = VariantsCompanion::insert(i, 1000 + i);
            variant.title = std::optional<std::string>("Variant " + std::to_string(i));
            insert(tx, variant);
        }
        for (std::int64_t i = 1; i <= 300; ++i) insert(tx, MenuItemsCompanion::insert(2000 + i, std::optional<std::string>("Dish")));
        for (std::int64_t i = 1; i <= 100; ++i) {
            insert(tx, AddonGroupItemsCompanion::insert("addon-" + std::to_string(i), std::optional<std::string>("Extra"),
                                                        std::optional<CurrencyEnum>(CurrencyEnum::euro)));
        }
        for (std::int64_t i = 1; i <= 50; ++i) insert(tx, FeesCompanion::insert(3000 + i, std::optional<std::string>("Fee")));
        for (std::int64_t i = 1; i <= 20; ++i) {
            auto discount = DiscountsCompanion::insert(4000 + i, std::optional<std::string>("D" + std::to_string(i)));
            discount.type = std::optional<DiscountTypeEnum>(DiscountTypeEnum::percentage);
            discount.amount = std::optional<std::int64_t>(10);
            insert(tx, discount);
        }
        for (std::int64_t i = 1; i <= 30; ++i) insert(tx, ProductionMessagesCompanion::insert("msg-" + std::to_string(i)));

        auto order = [this, &tx](const char* id) {
            brelo::order_storage::OrderModel model;
            model.id = id;
            model.orderType = OrderTypeEnum::order;
            model.salesChannel = SalesChannelEnum::pos;
            model.totalCurrency = CurrencyEnum::euro;
            model.subTotal = 0;
            model.totalAmount = 0;
            daos::OrdersDao::upsert(tx, clock, model);
        };
        order(kBigOrder);
        order(kSmallOrder);
        std::int64_t n = 0;
        std::vector<std::string> discounted;
        // 80 variant lines (50 of them discounted), 40 menu items with an add-on each, 20
        // fees, 15 kitchen messages and 5 order discount lines: 200 lines.
        for (std::int64_t i = 1; i <= 80; ++i) {
            auto line = benchLine(kBigOrder, ++n, OrderableTypeEnum::variant, std::to_string(1000 + i * 5));
            if (i <= 50) {
                line.totalAmount = 405;
                line.discountType = DiscountTypeEnum::percentage;
                line.discountAmount = 10;
                discounted.push_back(*line.id);
            }
            daos::OrderablesDao::create(tx, clock, line);
        }
        for (std::int64_t i = 1; i <= 40; ++i) {
            auto item = benchLine(kBigOrder, ++n, OrderableTypeEnum::menuItem, std::to_string(2000 + i));
            daos::OrderablesDao::create(tx, clock, item);
            auto addon = benchLine(kBigOrder, ++n, OrderableTypeEnum::addon, "addon-" + std::to_string(i));
            addon.parentOrderableId = item.id;
            daos::OrderablesDao::create(tx, clock, addon);
        }
        for (std::int64_t i = 1; i <= 20; ++i) {
            daos::OrderablesDao::create(tx, clock, benchLine(kBigOrder, ++n, OrderableTypeEnum::fee, std::to_string(3000 + i)));
        }
        for (std::int64_t i = 1; i <= 15; ++i) {
            daos::OrderablesDao::create(
                tx, clock, benchLine(kBigOrder, ++n, OrderableTypeEnum::productionMessage, "msg-" + std::to_string(i)));
        }
        for (std::int64_t i = 1; i <= 5; ++i) {
            daos::OrderablesDao::create(tx, clock, benchLine(kBigOrder, ++n, OrderableTypeEnum::discount, std::to_string(4000 + i)));
            DiscountApplication application;
            application.id = fmt::format("01jbenchapp{:015}", i);
            application.discountableType = "order";
            application.discountableId = std::string(kBigOrder);
            application.discountId = 4000 + i;
            application.valueType = DiscountTypeEnum::percentage;
            application.value = 200;
            application.targetSelection = DiscountTargetSelectionEnum::all;
            application.totalAllocatedAmount = 100;
            application.createdAt = kNow;
            insert(tx, application);
            for (std::size_t k = 0; k < discounted.size(); k += 5) {
                DiscountAllocation allocation;
                allocation.id = fmt::format("01jbenchal{:01}{:015}", i, k);
                allocation.discountApplicationId = application.id;
                allocation.allocatableType = "orderable";
                allocation.allocatableId = discounted[k];
                allocation.amount = 10;
                allocation.createdAt = kNow;
                insert(tx, allocation);
            }
        }
        daos::OrderablesDao::create(tx, clock, benchLine(kSmallOrder, ++n, OrderableTypeEnum::variant, "1001"));
    }

    brelo::db::daos::OrderDetailsMapper<OrderWithDetails>& contract() { return *mapper; }
};

ReadModelFixture& fixture() {
    static ReadModelFixture built;
    return built;
}

void reportCounts(benchmark::State& state, ReadModelFixture& f) {
    const auto count = [&f](const char* orderId) {
        return await(f.db->read(
            [](Executor& ex, ReadModelFixture* fixture, const char* id) {
                SelectCounter counter(ex);
                const auto details = daos::OrdersDao::getByIdWithDetails(counter, fixture->contract(), id, false, 1);
                return std::make_pair(counter.selects, details.orderItems.size());
            },
            &f, orderId));
    };
    const auto big = count(kBigOrder);
    const auto small = count(kSmallOrder);
    if (big.second != 200 || small.second != 1) throw std::runtime_error("unexpected line count");
    state.counters["jobs_per_build"] = 1;  // the one read job of getByIdWithDetails
    state.counters["statements_200_lines"] = big.first;
    state.counters["statements_1_line"] = small.first;
}

void BM_OrderWithDetails200Lines_Awaited(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        auto task = f.db->read(&daos::OrdersDao::getByIdWithDetails<OrderWithDetails>, std::ref(f.contract()),
                               std::string(kBigOrder), false, std::int64_t{1});
        const auto details = await(std::move(task));
        if (details.orderItems.size() != 200) throw std::runtime_error("expected 200 lines");
        benchmark::DoNotOptimize(details.lineDiscountBreakdownByOrderableId.size());
    }
    reportCounts(state, f);
}

void BM_OrderWithDetails200Lines_DatabaseThread(benchmark::State& state) {
    auto& f = fixture();
    for (auto _ : state) {
        const double seconds = await(f.db->read(
            [](Executor& ex, ReadModelFixture* fixture) {
                const auto start = std::chrono::steady_clock::now();
                const auto details = daos::OrdersDao::getByIdWithDetails(ex, fixture->contract(), kBigOrder, false, 1);
                const double elapsed =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (details.orderItems.size() != 200) throw std::runtime_error("expected 200 lines");
                return elapsed;
            },
            &f));
        state.SetIterationTime(seconds);
    }
}

BENCHMARK(BM_OrderWithDetails200Lines_Awaited)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OrderWithDetails200Lines_DatabaseThread)->UseManualTime()->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace
