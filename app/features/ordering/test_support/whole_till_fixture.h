#pragma once

// The till's whole registry over a database file in a folder of the test's own, for a
// stand-alone till 7 at location 3. State machines a test keeps in `blocs` are closed at the
// end, and the work they still have under way (reconciliation, publishing, reloads) ends
// before the registry and the database file go.

#include "app/data/app_caches.h"
#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/database/generated/tables_catalogue.h"
#include "app/database/generated/tables_orders.h"
#include "app/database/table.h"
#include "app/environment/environment.h"
#include "app/features/ordering/presentation/order/order_bloc.h"
#include "app/injection.h"
#include "app/injection/service_registry.h"
#include "app/injection/startup_services.h"
#include "app/storage/atomic_file_preferences_store.h"
#include "app/storage/preferences.h"
#include "app/utils/error_report_sink.h"
#include "app/utils/key_value_store.h"
#include "app/utils/log_sink.h"
#include "testing/await_task.h"
#include "testing/process_events_until.h"
#include "testing/run_in_job.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <initializer_list>
#include <string>
#include <variant>
#include <memory>
#include <vector>

namespace brelo::ordering::testing {

class WholeTillFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Environment::loadFromText("DOMAIN=brelo.example\nSCHEME=https://\n");
        qputenv("XDG_DATA_HOME", dataFolder().toUtf8());
        StartupServices services;
        services.log = log;
        services.preferences = std::make_shared<MemoryKeyValueStore>();
        auto file = std::make_shared<AtomicFilePreferencesStore>(_data.filePath("shared_preferences.json"), nullptr);
        services.preferencesFacade = brelo::testing::awaitTask(Preferences::open(std::move(file)));
        services.errorReports = std::make_shared<NullErrorReportSink>();
        services.backOffice.scheme = Environment::scheme();
        services.backOffice.domain = Environment::domain();
        registerStartupProvidedServices(registry, std::move(services));
        brelo::testing::awaitTask(configureDependencies(registry));
        brelo::testing::awaitTask(registry.get<DeviceRoleState>()->init(
            DeviceRecord::fromJson({{"id", 7}, {"store", {{"name", "S"}}}, {"location", {{"id", 3}}}})));
        database = registry.get<AppDatabase>();
    }

    void TearDown() override {
        for (auto& bloc : blocs) bloc->close();
        blocs.clear();
        for (int round = 0; round < 5; ++round) {
            brelo::testing::awaitTask(database->write([](db::Executor&) {}));
            brelo::testing::processEventsFor(std::chrono::milliseconds(20));
        }
        Environment::unload();
        qunsetenv("XDG_DATA_HOME");
    }

    // The folder the till keeps its files in (its database among them): one of the test's own
    // unless a test names another.
    virtual QString dataFolder() const { return _data.path(); }

    // A state machine of the registry whose states, published orders and failures the test
    // reads from `states`, `published` and `errors`; closed at the end of the test.
    std::shared_ptr<OrderBloc> makeBloc() {
        auto bloc = registry.get<OrderBloc>();
        subscriptions.push_back(bloc->listen([this](const OrderState& state) { states.push_back(state); }));
        OrderBloc::Observer observer;
        observer.onEvent = [this](const OrderEvent& event) {
            if (const auto* updated = std::get_if<OrderBlocUpdated>(&event)) {
                published.push_back(updated->details.order.id.value_or(""));
            }
        };
        observer.onError = [this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                errors.push_back(e.what());
            }
        };
        bloc->setObserver(observer);
        blocs.push_back(bloc);
        return bloc;
    }

    // The recorded states: how many were of `kind`, waiting until `times` were (then letting
    // the work they queued settle), their kinds in order, the last one of `kind`.
    std::size_t count(OrderStateKind kind) const {
        return static_cast<std::size_t>(
            std::count_if(states.begin(), states.end(), [&](const OrderState& s) { return s.kind == kind; }));
    }
    bool reach(OrderStateKind kind, std::size_t times = 1) {
        const bool reached = brelo::testing::processEventsUntil([&] { return count(kind) >= times; });
        brelo::testing::processEventsFor(std::chrono::milliseconds(50));
        return reached;
    }
    std::vector<OrderStateKind> kinds() const {
        std::vector<OrderStateKind> out;
        for (const auto& state : states) out.push_back(state.kind);
        return out;
    }
    const OrderState* last(OrderStateKind kind) const {
        for (auto it = states.rbegin(); it != states.rend(); ++it) {
            if (it->kind == kind) return &*it;
        }
        return nullptr;
    }

    // A pending order of this till (7 at location 3) as the tests store it, unpaid, nothing in
    // it yet; a test changes what it needs before `seed`.
    static db::Order pendingTillOrder(std::string id,
                                      db::PaymentStatusEnum payment = db::PaymentStatusEnum::notPaid) {
        db::Order row;
        row.id = std::move(id);
        row.orderType = db::OrderTypeEnum::order;
        row.salesChannel = db::SalesChannelEnum::pos;
        row.posDeviceId = 7;
        row.posLocationId = 3;
        row.paymentStatus = payment;
        row.status = db::OrderStatusEnum::pending;
        row.fulfilmentStatus = db::FulfilmentStatusEnum::unfulfilled;
        row.totalCurrency = db::CurrencyEnum::euro;
        row.subTotal = 0;
        row.totalAmount = 0;
        return row;
    }

    // Percentage VAT rates named by their code, and the VAT cache loaded with them.
    struct PercentageVat {
        std::int64_t id;
        const char* code;
        std::int64_t percent;
    };
    void seedVatRates(std::initializer_list<PercentageVat> rates) {
        for (const auto& rate : rates) {
            db::VatData row;
            row.id = rate.id;
            row.code = rate.code;
            row.name = rate.code;
            row.unit = "percentage";
            row.value = rate.percent;
            seed(row);
        }
        brelo::testing::awaitTask(registry.get<VatCacheState>()->init());
    }

    // A product (its slug its title in lower case) with one variant at a static price, sold without
    // counting stock.
    void seedStockFreeVariant(std::int64_t productId, const std::string& productTitle, std::int64_t variantId,
                              const std::string& variantTitle, std::int64_t unitPrice, std::int64_t vatId) {
        db::ProductsCompanion product;
        product.id = productId;
        std::string slug = productTitle;
        for (char& c : slug) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        product.slug = slug;
        product.title = productTitle;
        seed(product);
        db::VariantsCompanion variant;
        variant.id = variantId;
        variant.productId = productId;
        variant.title = std::optional<std::string>(variantTitle);
        variant.unitPrice = std::optional<std::int64_t>(unitPrice);
        variant.vatId = std::optional<std::int64_t>(vatId);
        variant.pricingType = db::PricingTypeEnum::static_;
        variant.isTrackingInventory = false;
        variant.allowOutOfStock = true;
        seed(variant);
    }

    template <typename Row>
    void seed(const Row& row) {
        brelo::testing::awaitTask(
            database->write(+[](db::Executor& executor, Row stored) { db::insert(executor, stored); }, row));
    }
    // Runs `fn` as a write job and waits for it (see brelo::testing::runInJob).
    template <typename F>
    auto run(F fn) {
        return brelo::testing::runInJob(*database, fn);
    }

    brelo::testing::TempDir _data;
    ServiceRegistry registry;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    std::vector<std::shared_ptr<OrderBloc>> blocs;
    std::vector<OrderBloc::Subscription> subscriptions;
    std::vector<OrderState> states;
    std::vector<std::string> published;
    std::vector<std::string> errors;
};

}  // namespace brelo::ordering::testing
