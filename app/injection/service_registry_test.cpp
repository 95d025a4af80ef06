#include "app/injection/service_registry.h"

#include "testing/await_task.h"
#include "testing/fake_clock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace shelf {
struct Widget {
    int id = 0;
};
}  // namespace shelf
namespace drawer {
struct Widget {
    int id = 0;
};
}  // namespace drawer

namespace brelo {
namespace {

using namespace std::chrono_literals;

struct Service {
    explicit Service(int n = 0) : number(n) {}
    virtual ~Service() = default;
    int number;
};
struct OtherService {
    std::shared_ptr<Service> dependency;
};
struct Repository {
    virtual ~Repository() = default;
    virtual std::string kind() const = 0;
};
struct SqlRepository : Repository {
    std::string kind() const override { return "sql"; }
};

// What an asynchronous lookup ended with, for lookups that are started and left running.
template <typename T>
struct Outcome {
    bool done = false;
    std::shared_ptr<T> value;
    std::string error;
};

template <typename T>
QCoro::Task<void> collect(QCoro::Task<std::shared_ptr<T>> lookup, Outcome<T>& outcome) {
    try {
        outcome.value = co_await std::move(lookup);
    } catch (const std::exception& e) {
        outcome.error = e.what();
    }
    outcome.done = true;
}

template <typename T>
std::shared_ptr<T> waitFor(QCoro::Task<std::shared_ptr<T>> lookup) {
    return testing::awaitTask(std::move(lookup));
}

template <typename E, typename F>
std::string errorOf(F&& call) {
    try {
        call();
    } catch (const E& e) {
        return e.what();
    }
    return "<no error>";
}

class ServiceRegistryTest : public ::testing::Test {
protected:
    ServiceRegistry registry;
    testing::FakeClock clock;
    int created = 0;

    ServiceRegistry::Creator<Service> counting() {
        return [this] { return std::make_shared<Service>(++created); };
    }
    ServiceRegistry::AsyncCreator<Service> countingAfter(std::chrono::milliseconds delay) {
        return [this, delay]() -> QCoro::Task<std::shared_ptr<Service>> {
            const int number = ++created;
            co_await clock.sleep(delay);
            co_return std::make_shared<Service>(number);
        };
    }
};

// ---- Lifetimes ------------------------------------------------------------------------

TEST_F(ServiceRegistryTest, EagerSingletonIsCreatedAtRegistrationAndShared) {
    registry.registerSingleton<Service>(counting());
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(registry.isReady<Service>());
    auto first = registry.get<Service>();
    EXPECT_EQ(first, registry.get<Service>());
    EXPECT_EQ(created, 1);
}

TEST_F(ServiceRegistryTest, RegisteredInstanceIsReturnedAsIs) {
    auto service = std::make_shared<Service>(7);
    registry.registerInstance<Service>(service);
    EXPECT_EQ(registry.get<Service>(), service);
}

TEST_F(ServiceRegistryTest, LazySingletonIsCreatedAtFirstLookupAndShared) {
    registry.registerLazySingleton<Service>(counting());
    EXPECT_EQ(created, 0);
    EXPECT_FALSE(registry.isReady<Service>());
    auto first = registry.get<Service>();
    EXPECT_TRUE(registry.isReady<Service>());
    EXPECT_EQ(first, registry.get<Service>());
    EXPECT_EQ(created, 1);
}

TEST_F(ServiceRegistryTest, FactoryMakesANewObjectAtEveryLookupAndKeepsNone) {
    registry.registerFactory<Service>(counting());
    auto first = registry.get<Service>();
    auto second = registry.get<Service>();
    EXPECT_NE(first, second);
    EXPECT_EQ(created, 2);
    EXPECT_EQ(first.use_count(), 1);  // the caller owns it alone
    EXPECT_FALSE(registry.isReady<Service>());
}

TEST_F(ServiceRegistryTest, RegisteringUnderAnInterfaceHandsOutTheImplementation) {
    registry.registerLazySingleton<Repository>([] { return std::make_shared<SqlRepository>(); });
    EXPECT_EQ(registry.get<Repository>()->kind(), "sql");
    EXPECT_FALSE(registry.isRegistered<SqlRepository>());
}

TEST_F(ServiceRegistryTest, FactoryWithParametersBuildsFromTheLookupsArguments) {
    registry.registerFactoryParam<OtherService, int, std::shared_ptr<Service>>(
        [](int number, std::shared_ptr<Service> service) {
            service->number = number;
            return std::make_shared<OtherService>(OtherService{std::move(service)});
        });
    auto service = std::make_shared<Service>();
    auto first = registry.getWithParams<OtherService>(5, service);
    auto second = registry.getWithParams<OtherService>(6, std::make_shared<Service>());
    EXPECT_EQ(first->dependency, service);
    EXPECT_EQ(service->number, 5);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->dependency->number, 6);
}

TEST_F(ServiceRegistryTest, AsyncLazySingletonIsCreatedAtFirstAsyncLookupAndShared) {
    registry.registerLazySingletonAsync<Service>(countingAfter(10ms));
    EXPECT_EQ(created, 0);
    Outcome<Service> first;
    auto running = collect(registry.getAsync<Service>(), first);
    EXPECT_EQ(created, 1);
    EXPECT_FALSE(registry.isReady<Service>());
    clock.advance(10ms);
    ASSERT_TRUE(first.done);
    ASSERT_TRUE(first.value);
    EXPECT_TRUE(registry.isReady<Service>());
    // Once ready it is an ordinary shared instance, also for synchronous lookups.
    EXPECT_EQ(registry.get<Service>(), first.value);
    EXPECT_EQ(waitFor(registry.getAsync<Service>()), first.value);
    EXPECT_EQ(created, 1);
}

TEST_F(ServiceRegistryTest, AsyncFactoryMakesANewObjectAtEveryAsyncLookup) {
    registry.registerFactoryAsync<Service>(countingAfter(0ms));
    auto first = waitFor(registry.getAsync<Service>());
    auto second = waitFor(registry.getAsync<Service>());
    EXPECT_NE(first, second);
    EXPECT_EQ(created, 2);
    EXPECT_FALSE(registry.isReady<Service>());
}

TEST_F(ServiceRegistryTest, EagerAsyncSingletonIsAwaitedAtRegistrationThenLookedUpSynchronously) {
    bool registered = false;
    // The coroutine lambda must outlive its run: its captures live in it.
    auto registration = [&]() -> QCoro::Task<void> {
        co_await registry.registerSingletonAsync<Service>(countingAfter(20ms));
        registered = true;
    };
    auto registering = registration();
    EXPECT_FALSE(registered);
    EXPECT_TRUE(registry.isRegistered<Service>());
    EXPECT_THAT(errorOf<ServiceKindError>([&] { registry.get<Service>(); }), ::testing::HasSubstr("not ready"));
    clock.advance(20ms);
    EXPECT_TRUE(registered);
    EXPECT_EQ(registry.get<Service>()->number, 1);
    EXPECT_THAT(errorOf<ServiceKindError>([&] { waitFor(registry.getAsync<Service>()); }),
                ::testing::HasSubstr("only asynchronously created services"));
}

TEST_F(ServiceRegistryTest, RegistrationsAreRecordedInOrderWithKindAndName) {
    registry.registerInstance<Service>(std::make_shared<Service>());
    registry.registerLazySingletonAsync<Service>(countingAfter(0ms), "late");
    registry.registerFactory<OtherService>([] { return std::make_shared<OtherService>(); });
    const auto& log = registry.registrations();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].typeName, "brelo::(anonymous namespace)::Service");
    EXPECT_EQ(log[0].kind, ServiceKind::EagerSingleton);
    EXPECT_EQ(log[1].name, "late");
    EXPECT_EQ(log[1].kind, ServiceKind::AsyncLazySingleton);
    EXPECT_EQ(log[2].kind, ServiceKind::Factory);
}

TEST_F(ServiceRegistryTest, PlanningRecordsRegistrationsWithoutCreatingAnything) {
    ServiceRegistry plan(ServiceRegistry::Mode::Planning);
    plan.registerSingleton<Service>(counting());
    testing::awaitTask(plan.registerSingletonAsync<OtherService>([this]() -> QCoro::Task<std::shared_ptr<OtherService>> {
        ++created;
        co_return std::make_shared<OtherService>();
    }));
    EXPECT_EQ(created, 0);
    EXPECT_EQ(plan.registrations().size(), 2u);
    EXPECT_EQ(plan.registrations()[1].kind, ServiceKind::EagerAsyncSingleton);
}

// ---- Keys -----------------------------------------------------------------------------

TEST_F(ServiceRegistryTest, NamedAndUnnamedEntriesOfOneTypeAreSeparateKeys) {
    registry.registerLazySingleton<Service>([] { return std::make_shared<Service>(0); });
    registry.registerLazySingleton<Service>([] { return std::make_shared<Service>(1); }, "Primary");
    registry.registerLazySingleton<Service>([] { return std::make_shared<Service>(2); }, "Local");
    EXPECT_EQ(registry.get<Service>()->number, 0);
    EXPECT_EQ(registry.get<Service>("Primary")->number, 1);
    EXPECT_EQ(registry.get<Service>("Local")->number, 2);
    EXPECT_TRUE(registry.isRegistered<Service>("Local"));
    EXPECT_FALSE(registry.isRegistered<Service>("Remote"));
}

TEST_F(ServiceRegistryTest, TypesSharingASimpleNameAreSeparateKeys) {
    registry.registerLazySingleton<shelf::Widget>([] { return std::make_shared<shelf::Widget>(shelf::Widget{1}); });
    registry.registerLazySingleton<drawer::Widget>([] { return std::make_shared<drawer::Widget>(drawer::Widget{2}); });
    EXPECT_EQ(registry.get<shelf::Widget>()->id, 1);
    EXPECT_EQ(registry.get<drawer::Widget>()->id, 2);
    EXPECT_EQ(registry.registrations()[0].typeName, "shelf::Widget");
    EXPECT_EQ(registry.registrations()[1].typeName, "drawer::Widget");
}

// ---- Errors ---------------------------------------------------------------------------

TEST_F(ServiceRegistryTest, DuplicateRegistrationFailsAndKeepsTheFirstEntry) {
    registry.registerLazySingleton<Service>([] { return std::make_shared<Service>(1); });
    EXPECT_EQ(errorOf<ServiceAlreadyRegisteredError>([&] { registry.registerFactory<Service>(counting()); }),
              "A service is already registered for brelo::(anonymous namespace)::Service");
    registry.registerFactory<Service>(counting(), "fresh");
    EXPECT_EQ(errorOf<ServiceAlreadyRegisteredError>([&] { registry.registerFactory<Service>(counting(), "fresh"); }),
              "A service is already registered for brelo::(anonymous namespace)::Service named \"fresh\"");
    EXPECT_EQ(registry.get<Service>()->number, 1);
    EXPECT_EQ(registry.registrations().size(), 2u);
}

TEST_F(ServiceRegistryTest, MissingEntryFailsNamingTypeAndName) {
    EXPECT_EQ(errorOf<ServiceNotRegisteredError>([&] { registry.get<Service>(); }),
              "No service is registered for brelo::(anonymous namespace)::Service");
    EXPECT_EQ(errorOf<ServiceNotRegisteredError>([&] { waitFor(registry.getAsync<Service>("sumup")); }),
              "No service is registered for brelo::(anonymous namespace)::Service named \"sumup\"");
    EXPECT_FALSE(registry.isRegistered<Service>());
    EXPECT_FALSE(registry.isReady<Service>());
}

struct WrongKindCase {
    const char* label;
    std::function<void(ServiceRegistry&)> registration;
    std::function<void(ServiceRegistry&)> lookup;
    const char* message;
};
void PrintTo(const WrongKindCase& c, std::ostream* os) { *os << c.label; }

class WrongKindTest : public ::testing::TestWithParam<WrongKindCase> {};

TEST_P(WrongKindTest, LookupOfTheWrongKindFailsWithAClearMessage) {
    ServiceRegistry registry;
    GetParam().registration(registry);
    EXPECT_THAT(errorOf<ServiceKindError>([&] { GetParam().lookup(registry); }),
                ::testing::HasSubstr(GetParam().message));
}

ServiceRegistry::AsyncCreator<Service> asyncService() {
    return []() -> QCoro::Task<std::shared_ptr<Service>> { co_return std::make_shared<Service>(); };
}
std::shared_ptr<Service> paramService(int n, int) { return std::make_shared<Service>(n); }

INSTANTIATE_TEST_SUITE_P(
    Kinds, WrongKindTest,
    ::testing::Values(
        WrongKindCase{"SyncLookupOfAsyncSingleton",
                      [](ServiceRegistry& r) { r.registerLazySingletonAsync<Service>(asyncService()); },
                      [](ServiceRegistry& r) { r.get<Service>(); }, "is created asynchronously and is not ready yet"},
        WrongKindCase{"SyncLookupOfAsyncFactory",
                      [](ServiceRegistry& r) { r.registerFactoryAsync<Service>(asyncService()); },
                      [](ServiceRegistry& r) { r.get<Service>(); }, "asynchronous factory; look it up with getAsync()"},
        WrongKindCase{"AsyncLookupOfLazySingleton",
                      [](ServiceRegistry& r) {
                          r.registerLazySingleton<Service>([] { return std::make_shared<Service>(); });
                      },
                      [](ServiceRegistry& r) { testing::awaitTask(r.getAsync<Service>()); },
                      "only asynchronously created services can be looked up with getAsync()"},
        WrongKindCase{"AsyncLookupOfFactory",
                      [](ServiceRegistry& r) { r.registerFactory<Service>([] { return std::make_shared<Service>(); }); },
                      [](ServiceRegistry& r) { testing::awaitTask(r.getAsync<Service>()); }, "not created asynchronously"},
        WrongKindCase{"PlainLookupOfFactoryWithParameters",
                      [](ServiceRegistry& r) { r.registerFactoryParam<Service, int, int>(paramService); },
                      [](ServiceRegistry& r) { r.get<Service>(); }, "look it up with getWithParams()"},
        WrongKindCase{"ParametersOfTheWrongTypes",
                      [](ServiceRegistry& r) { r.registerFactoryParam<Service, int, int>(paramService); },
                      [](ServiceRegistry& r) { r.getWithParams<Service>(1, std::string("x")); }, "takes other parameters"},
        WrongKindCase{"ParametersForAPlainFactory",
                      [](ServiceRegistry& r) { r.registerFactory<Service>([] { return std::make_shared<Service>(); }); },
                      [](ServiceRegistry& r) { r.getWithParams<Service>(1, 2); }, "is not made from parameters"}));

TEST_F(ServiceRegistryTest, CreatorReturningNothingIsAnError) {
    registry.registerLazySingleton<Service>([]() -> std::shared_ptr<Service> { return nullptr; });
    EXPECT_THAT(errorOf<ServiceRegistryError>([&] { registry.get<Service>(); }),
                ::testing::HasSubstr("returned nothing"));
    EXPECT_FALSE(registry.isReady<Service>());
}

TEST_F(ServiceRegistryTest, LazyCreatorThatThrowsStoresNothingAndIsRetried) {
    int attempts = 0;
    registry.registerLazySingleton<Service>([&attempts] {
        if (++attempts == 1) throw std::runtime_error("device role not known yet");
        return std::make_shared<Service>(attempts);
    });
    EXPECT_THROW(registry.get<Service>(), std::runtime_error);
    EXPECT_FALSE(registry.isReady<Service>());
    auto second = registry.get<Service>();
    EXPECT_EQ(second->number, 2);
    EXPECT_EQ(registry.get<Service>(), second);
    EXPECT_EQ(attempts, 2);
}

TEST_F(ServiceRegistryTest, EagerCreatorThatThrowsFailsTheRegistrationAndRegistersNothing) {
    EXPECT_THROW(registry.registerSingleton<Service>([]() -> std::shared_ptr<Service> {
        throw std::runtime_error("no secure storage");
    }),
                 std::runtime_error);
    EXPECT_FALSE(registry.isRegistered<Service>());
    EXPECT_TRUE(registry.registrations().empty());
}

TEST_F(ServiceRegistryTest, FailedEagerAsyncCreationFailsTheRegistrationAndRegistersNothing) {
    auto failing = [this]() -> QCoro::Task<std::shared_ptr<Service>> {
        co_await clock.sleep(5ms);
        throw std::runtime_error("database is locked");
    };
    std::string error;
    auto registration = [&]() -> QCoro::Task<void> {
        try {
            co_await registry.registerSingletonAsync<Service>(failing);
        } catch (const std::exception& e) {
            error = e.what();
        }
    };
    auto registering = registration();
    clock.advance(5ms);
    EXPECT_EQ(error, "database is locked");
    EXPECT_FALSE(registry.isRegistered<Service>());
    EXPECT_TRUE(registry.registrations().empty());
}

// ---- Asynchronous singletons --------------------------------------------------------

TEST_F(ServiceRegistryTest, ConcurrentAsyncLookupsShareOneCreation) {
    registry.registerLazySingletonAsync<Service>(countingAfter(50ms), "viva_wallet");
    Outcome<Service> first, second;
    auto a = collect(registry.getAsync<Service>("viva_wallet"), first);
    clock.advance(20ms);
    auto b = collect(registry.getAsync<Service>("viva_wallet"), second);
    EXPECT_FALSE(first.done);
    EXPECT_FALSE(second.done);
    clock.advance(30ms);
    ASSERT_TRUE(first.done && second.done);
    EXPECT_EQ(created, 1);
    ASSERT_TRUE(first.value);
    EXPECT_EQ(first.value, second.value);
}

TEST_F(ServiceRegistryTest, FailedAsyncCreationAnswersEveryLaterLookupWithTheSameError) {
    int attempts = 0;
    registry.registerLazySingletonAsync<Service>([&]() -> QCoro::Task<std::shared_ptr<Service>> {
        ++attempts;
        co_await clock.sleep(10ms);
        throw std::runtime_error("no terminal address configured");
    });
    Outcome<Service> first, second, later;
    auto a = collect(registry.getAsync<Service>(), first);
    auto b = collect(registry.getAsync<Service>(), second);
    clock.advance(10ms);
    auto c = collect(registry.getAsync<Service>(), later);
    ASSERT_TRUE(first.done && second.done && later.done);
    EXPECT_EQ(first.error, "no terminal address configured");
    EXPECT_EQ(second.error, first.error);
    EXPECT_EQ(later.error, first.error);
    EXPECT_EQ(attempts, 1);
    EXPECT_FALSE(registry.isReady<Service>());
    EXPECT_THROW(registry.get<Service>(), ServiceKindError);
}

TEST_F(ServiceRegistryTest, FailureOfAnAsyncLinkReachesEveryEntryBuiltOnIt) {
    int configAttempts = 0;
    registry.registerLazySingletonAsync<Service>([&]() -> QCoro::Task<std::shared_ptr<Service>> {
        ++configAttempts;
        co_await clock.sleep(1ms);
        throw std::runtime_error("configuration unavailable");
    }, "revolut");
    registry.registerLazySingletonAsync<OtherService>([this]() -> QCoro::Task<std::shared_ptr<OtherService>> {
        auto config = co_await registry.getAsync<Service>("revolut");
        co_return std::make_shared<OtherService>(OtherService{config});
    }, "revolut");
    Outcome<OtherService> first, second;
    auto a = collect(registry.getAsync<OtherService>("revolut"), first);
    clock.advance(1ms);
    auto b = collect(registry.getAsync<OtherService>("revolut"), second);
    EXPECT_EQ(first.error, "configuration unavailable");
    EXPECT_EQ(second.error, "configuration unavailable");
    EXPECT_EQ(configAttempts, 1);
}

TEST_F(ServiceRegistryTest, ChainedAsyncEntriesAreEachCreatedOnce) {
    int links = 0;
    registry.registerLazySingletonAsync<Service>([&]() -> QCoro::Task<std::shared_ptr<Service>> {
        ++links;
        co_await clock.sleep(5ms);
        co_return std::make_shared<Service>(3);
    });
    registry.registerLazySingletonAsync<OtherService>([&]() -> QCoro::Task<std::shared_ptr<OtherService>> {
        ++links;
        auto dependency = co_await registry.getAsync<Service>();
        co_return std::make_shared<OtherService>(OtherService{dependency});
    });
    Outcome<OtherService> first, second;
    auto a = collect(registry.getAsync<OtherService>(), first);
    auto b = collect(registry.getAsync<OtherService>(), second);
    clock.advance(5ms);
    ASSERT_TRUE(first.value);
    EXPECT_EQ(first.value, second.value);
    EXPECT_EQ(first.value->dependency, registry.get<Service>());
    EXPECT_EQ(links, 2);
}

// ---- Cycles ---------------------------------------------------------------------------

TEST_F(ServiceRegistryTest, SynchronousCreationCycleIsReported) {
    registry.registerLazySingleton<Service>([this] {
        registry.get<OtherService>();
        return std::make_shared<Service>();
    });
    registry.registerFactory<OtherService>([this] {
        return std::make_shared<OtherService>(OtherService{registry.get<Service>()});
    });
    const std::string error = errorOf<ServiceCycleError>([&] { registry.get<Service>(); });
    EXPECT_EQ(error,
              "Creating brelo::(anonymous namespace)::Service needs itself: "
              "brelo::(anonymous namespace)::Service -> brelo::(anonymous namespace)::OtherService -> "
              "brelo::(anonymous namespace)::Service");
    // Nothing is left marked as being created: the next lookup reports the same cycle.
    EXPECT_THROW(registry.get<OtherService>(), ServiceCycleError);
    EXPECT_FALSE(registry.isReady<Service>());
}

TEST_F(ServiceRegistryTest, FactoryThatLooksItselfUpIsACycle) {
    registry.registerFactory<Service>([this] { return registry.get<Service>("self"); }, "self");
    EXPECT_THAT(errorOf<ServiceCycleError>([&] { registry.get<Service>("self"); }),
                ::testing::HasSubstr("named \"self\" needs itself"));
}

TEST_F(ServiceRegistryTest, AsynchronousCreationCycleIsReportedToEveryLookup) {
    registry.registerLazySingletonAsync<Service>([this]() -> QCoro::Task<std::shared_ptr<Service>> {
        auto other = co_await registry.getAsync<OtherService>();
        co_return other->dependency;
    });
    registry.registerLazySingletonAsync<OtherService>([this]() -> QCoro::Task<std::shared_ptr<OtherService>> {
        co_return std::make_shared<OtherService>(OtherService{co_await registry.getAsync<Service>()});
    });
    Outcome<Service> outcome;
    auto a = collect(registry.getAsync<Service>(), outcome);
    ASSERT_TRUE(outcome.done);
    EXPECT_THAT(outcome.error, ::testing::HasSubstr("needs itself"));
    Outcome<OtherService> other;
    auto b = collect(registry.getAsync<OtherService>(), other);
    EXPECT_EQ(other.error, outcome.error);
}

// ---- Registration by constructor ------------------------------------------------------

struct TypedSettings {
    std::string host;
};
// Counts the objects made from it, so a test sees when a typed entry creates one.
struct TypedCounter {
    int made = 0;
};
struct TypedProduct {
    explicit TypedProduct(TypedCounter& counter) : number(++counter.made) {}
    int number;
};
// Takes one collaborator of each form a constructor may ask for.
struct TypedWorker {
    TypedWorker(std::shared_ptr<Service> s, Clock& c, TypedSettings settings, const TypedCounter& counter)
        : service(std::move(s)), clock(c), host(std::move(settings.host)), counted(&counter) {}
    std::shared_ptr<Service> service;
    Clock& clock;
    std::string host;
    const TypedCounter* counted;
};

class TypedRegistrationTest : public ServiceRegistryTest {
protected:
    void SetUp() override {
        registry.registerInstance<Clock>(std::shared_ptr<Clock>(&clock, [](Clock*) {}));
        registry.registerInstance<TypedCounter>(counter);
    }
    void registerWorkerCollaborators() {
        registry.registerSingleton<Service>([] { return std::make_shared<Service>(7); });
        registry.registerInstance<TypedSettings>(std::make_shared<TypedSettings>(TypedSettings{"ntp.example"}));
    }
    std::shared_ptr<TypedCounter> counter = std::make_shared<TypedCounter>();
};

TEST_F(TypedRegistrationTest, ArgumentsArePassedAsSharedPointerOrAsReferenceAsTheConstructorTakesThem) {
    registerWorkerCollaborators();
    registry.lazy<TypedWorker, Service, Clock, TypedSettings, TypedCounter>();
    auto worker = registry.get<TypedWorker>();
    EXPECT_EQ(worker->service, registry.get<Service>());
    EXPECT_EQ(&worker->clock, &clock);
    EXPECT_EQ(worker->host, "ntp.example");
    EXPECT_EQ(worker->counted, counter.get());
}

TEST_F(TypedRegistrationTest, EachKindCreatesWhenItsLifetimeSays) {
    registry.eager<TypedProduct, TypedCounter>("eager");
    EXPECT_EQ(counter->made, 1);
    registry.lazy<TypedProduct, TypedCounter>("lazy");
    registry.factory<TypedProduct, TypedCounter>("factory");
    EXPECT_EQ(counter->made, 1);

    auto eager = registry.get<TypedProduct>("eager");
    EXPECT_EQ(eager->number, 1);
    EXPECT_EQ(registry.get<TypedProduct>("eager"), eager);

    auto lazy = registry.get<TypedProduct>("lazy");
    EXPECT_EQ(lazy->number, 2);
    EXPECT_EQ(registry.get<TypedProduct>("lazy"), lazy);

    auto first = registry.get<TypedProduct>("factory");
    auto second = registry.get<TypedProduct>("factory");
    EXPECT_NE(first, second);
    EXPECT_EQ(counter->made, 4);
    EXPECT_FALSE(registry.isReady<TypedProduct>("factory"));
}

TEST_F(TypedRegistrationTest, EntriesAreRecordedWithTheirKindAndName) {
    registry.eager<TypedProduct, TypedCounter>();
    registry.lazy<TypedProduct, TypedCounter>("lazy");
    registry.factory<TypedProduct, TypedCounter>("factory");
    const auto& recorded = registry.registrations();
    ASSERT_EQ(recorded.size(), 5u);
    const std::string type = "brelo::(anonymous namespace)::TypedProduct";
    EXPECT_EQ(recorded[2].typeName, type);
    EXPECT_EQ(recorded[2].name, "");
    EXPECT_EQ(recorded[2].kind, ServiceKind::EagerSingleton);
    EXPECT_EQ(recorded[3].name, "lazy");
    EXPECT_EQ(recorded[3].kind, ServiceKind::LazySingleton);
    EXPECT_EQ(recorded[4].name, "factory");
    EXPECT_EQ(recorded[4].kind, ServiceKind::Factory);
    EXPECT_NE(registry.get<TypedProduct>(), registry.get<TypedProduct>("lazy"));
}

TEST_F(TypedRegistrationTest, CollaboratorsAreLookedUpWhenTheObjectIsCreated) {
    registry.lazy<TypedWorker, Service, Clock, TypedSettings, TypedCounter>();
    registerWorkerCollaborators();
    EXPECT_EQ(registry.get<TypedWorker>()->service->number, 7);
}

TEST_F(TypedRegistrationTest, MissingCollaboratorFailsNamingItsTypeAndTheLazyEntryIsRetried) {
    registry.registerInstance<TypedSettings>(std::make_shared<TypedSettings>());
    registry.lazy<TypedWorker, Service, Clock, TypedSettings, TypedCounter>();
    const std::string error = errorOf<ServiceNotRegisteredError>([&] { registry.get<TypedWorker>(); });
    EXPECT_THAT(error, ::testing::HasSubstr("No service is registered for brelo::(anonymous namespace)::Service"));
    EXPECT_FALSE(registry.isReady<TypedWorker>());

    registry.registerSingleton<Service>([] { return std::make_shared<Service>(3); });
    EXPECT_EQ(registry.get<TypedWorker>()->service->number, 3);
}

TEST_F(TypedRegistrationTest, EagerEntryWithAMissingCollaboratorFailsItsRegistrationAndRegistersNothing) {
    registry.registerInstance<TypedSettings>(std::make_shared<TypedSettings>());
    const std::string error =
        errorOf<ServiceNotRegisteredError>([&] { registry.eager<TypedWorker, Service, Clock, TypedSettings, TypedCounter>(); });
    EXPECT_THAT(error, ::testing::HasSubstr("No service is registered for brelo::(anonymous namespace)::Service"));
    EXPECT_FALSE(registry.isRegistered<TypedWorker>());
    EXPECT_EQ(registry.registrations().size(), 3u);
}

TEST_F(TypedRegistrationTest, AFactorysObjectCannotBeTakenByReference) {
    registry.registerFactory<TypedSettings>([] { return std::make_shared<TypedSettings>(); });
    registry.registerSingleton<Service>([] { return std::make_shared<Service>(); });
    registry.lazy<TypedWorker, Service, Clock, TypedSettings, TypedCounter>();
    const std::string error = errorOf<ServiceKindError>([&] { registry.get<TypedWorker>(); });
    EXPECT_THAT(error, ::testing::HasSubstr("TypedSettings is made anew at every lookup"));
}

TEST_F(TypedRegistrationTest, PlanningRecordsTypedEntriesWithoutCreatingThem) {
    ServiceRegistry plan(ServiceRegistry::Mode::Planning);
    plan.eager<TypedProduct, TypedCounter>();
    plan.lazy<TypedWorker, Service, Clock, TypedSettings, TypedCounter>();
    ASSERT_EQ(plan.registrations().size(), 2u);
    EXPECT_EQ(plan.registrations()[0].kind, ServiceKind::EagerSingleton);
    EXPECT_EQ(plan.registrations()[1].kind, ServiceKind::LazySingleton);
    EXPECT_EQ(counter->made, 0);
}

// ---- Thread ---------------------------------------------------------------------------

TEST(ServiceRegistryDeathTest, UseOutsideTheGuiThreadAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ServiceRegistry registry;
            std::thread worker([&] { registry.isRegistered<Service>(); });
            worker.join();
        },
        "outside the GUI thread");
}

TEST(ServiceRegistryGlobal, OneRegistryPerProcess) {
    EXPECT_EQ(&serviceRegistry(), &serviceRegistry());
}

}  // namespace
}  // namespace brelo
