#pragma once

// ServiceRegistry: the one place where the till's services are created, with a lifetime and
// an optional name.
//
// An entry's key is its registered type plus an optional name (an empty name means
// unnamed); two types with the same simple name in different namespaces are different
// keys. Every entry has one of seven kinds:
//
//   registerSingleton         eager: created now, shared
//   registerInstance          eager: an object built elsewhere, shared
//   registerSingletonAsync    eager, asynchronous: awaited at registration, then shared
//   registerLazySingleton     created at the first lookup, shared
//   registerLazySingletonAsync created at the first getAsync(), shared; concurrent first
//                             lookups wait for one creation
//   registerFactory           new object at every lookup, owned by the caller
//   registerFactoryAsync      new object at every getAsync(), owned by the caller
//   registerFactoryParam      new object at every getWithParams(), from its two arguments
//
// Objects travel as std::shared_ptr: shared entries are kept by the registry for the life of
// the process (entries are never removed or replaced); what a factory returns belongs to the
// caller alone. A creator looks its collaborators up in the registry.
//
// Errors are programming errors and throw a ServiceRegistryError subclass naming the key:
// a missing entry, a duplicate registration, a lookup of the wrong kind (or of an
// asynchronous instance that is not ready yet) and a creation cycle. A lazy creator that
// throws stores nothing, so the next lookup tries again; a failed asynchronous singleton
// keeps its error and every later lookup receives it.
//
// The registry is used on the GUI thread only; any other thread aborts the process. A
// registry must outlive the asynchronous creations it starts (the process-wide one is never
// destroyed).

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brelo {

enum class ServiceKind {
    EagerSingleton,
    EagerAsyncSingleton,
    LazySingleton,
    AsyncLazySingleton,
    Factory,
    AsyncFactory,
    FactoryWithParams,
};

// The short form used in the registration manifest: "eager", "eager-async", "lazy",
// "async-lazy", "factory", "async-factory", "param-factory".
std::string_view serviceKindText(ServiceKind kind);

class ServiceRegistryError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};
// No entry for the key.
class ServiceNotRegisteredError : public ServiceRegistryError {
public:
    using ServiceRegistryError::ServiceRegistryError;
};
// The key already has an entry.
class ServiceAlreadyRegisteredError : public ServiceRegistryError {
public:
    using ServiceRegistryError::ServiceRegistryError;
};
// The lookup does not fit the entry's kind: a synchronous lookup of an asynchronous entry
// (or of one whose instance is not ready yet), an asynchronous lookup of a synchronous one,
// or parameters that do not match a factory with parameters.
class ServiceKindError : public ServiceRegistryError {
public:
    using ServiceRegistryError::ServiceRegistryError;
};
// Creating the entry needs the entry itself, directly or through other creators.
class ServiceCycleError : public ServiceRegistryError {
public:
    using ServiceRegistryError::ServiceRegistryError;
};

// The readable, namespace-qualified name of a type ("brelo::Clock").
std::string demangledTypeName(const std::type_info& type);

template <typename T>
const std::string& serviceTypeName() {
    static const std::string name = demangledTypeName(typeid(T));
    return name;
}

class ServiceRegistry {
public:
    template <typename T>
    using Creator = std::function<std::shared_ptr<T>()>;
    template <typename T>
    using AsyncCreator = std::function<QCoro::Task<std::shared_ptr<T>>()>;
    template <typename T, typename P1, typename P2>
    using ParamCreator = std::function<std::shared_ptr<T>(P1, P2)>;

    // Live runs creators; Planning only records registrations (eager creators are not run),
    // for checking what a registration function registers without building anything.
    enum class Mode { Live, Planning };

    // One registration as it was made, in order.
    struct Registration {
        std::string typeName;
        std::string name;  // empty when unnamed
        ServiceKind kind;
    };

    explicit ServiceRegistry(Mode mode = Mode::Live);
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    Mode mode() const { return _mode; }

    // ---- Registration -------------------------------------------------------------------

    template <typename T>
    void registerSingleton(Creator<T> creator, std::string_view name = {}) {
        auto& entry = add<T>(ServiceKind::EagerSingleton, name);
        if (_mode == Mode::Planning) return;
        Entry* e = &entry;
        try {
            CreationGuard guard(*this, entry);
            e->instance = checkCreated<T>(creator(), name);
        } catch (...) {
            discard(*e);
            throw;
        }
    }

    template <typename T>
    void registerInstance(std::shared_ptr<T> instance, std::string_view name = {}) {
        auto& entry = add<T>(ServiceKind::EagerSingleton, name);
        if (_mode == Mode::Planning) return;
        entry.instance = checkCreated<T>(std::move(instance), name);
    }

    // Completes once the instance is created and entered. If the creator fails, nothing is
    // registered and the error reaches the caller.
    template <typename T>
    QCoro::Task<void> registerSingletonAsync(AsyncCreator<T> creator, std::string name = {}) {
        // Checked and recorded before the wait, so the registration order is kept.
        auto& entry = add<T>(ServiceKind::EagerAsyncSingleton, name);
        if (_mode == Mode::Planning) co_return;
        Key key = entry.key;
        std::shared_ptr<T> instance;
        try {
            instance = co_await creator();
        } catch (...) {
            discard(lookupEntry(key));
            throw;
        }
        Entry& ready = lookupEntry(key);
        try {
            ready.instance = checkCreated<T>(std::move(instance), name);
        } catch (...) {
            discard(ready);
            throw;
        }
    }

    template <typename T>
    void registerLazySingleton(Creator<T> creator, std::string_view name = {}) {
        add<T>(ServiceKind::LazySingleton, name).create = eraseCreator<T>(std::move(creator), name);
    }

    template <typename T>
    void registerLazySingletonAsync(AsyncCreator<T> creator, std::string_view name = {}) {
        add<T>(ServiceKind::AsyncLazySingleton, name).createAsync = eraseAsyncCreator<T>(std::move(creator));
    }

    template <typename T>
    void registerFactory(Creator<T> creator, std::string_view name = {}) {
        add<T>(ServiceKind::Factory, name).create = eraseCreator<T>(std::move(creator), name);
    }

    template <typename T>
    void registerFactoryAsync(AsyncCreator<T> creator, std::string_view name = {}) {
        add<T>(ServiceKind::AsyncFactory, name).createAsync = eraseAsyncCreator<T>(std::move(creator));
    }

    template <typename T, typename P1, typename P2>
    void registerFactoryParam(ParamCreator<T, P1, P2> creator, std::string_view name = {}) {
        auto& entry = add<T>(ServiceKind::FactoryWithParams, name);
        entry.paramCreator = std::make_shared<ParamCreatorHolder<T, P1, P2>>(std::move(creator));
    }

    // ---- Registration by constructor ----------------------------------------------------
    //
    // For entries that are a plain constructor call: `lazy<PeriodicJobScheduler, LogSink,
    // Clock>()` registers a lazy singleton created as
    // `std::make_shared<PeriodicJobScheduler>(<LogSink>, <Clock>)`, each argument the unnamed
    // entry of its type, looked up when the instance is created. A constructor parameter
    // that is a `std::shared_ptr<A>` receives the entry; one that is an `A&` (or an `A` taken
    // by value) receives the object the entry holds, which must then be a shared entry (a
    // factory's object would not outlive the call). A missing collaborator fails the creation
    // with ServiceNotRegisteredError naming its type.

    // What a constructor parameter of a typed registration receives: converts to the entry
    // of type A as a shared pointer or as a reference, whichever the parameter takes.
    template <typename A>
    class Collaborator {
    public:
        explicit Collaborator(ServiceRegistry& registry) : _registry(registry) {}
        operator std::shared_ptr<A>() const { return _registry.get<A>(); }
        operator A&() const { return *std::static_pointer_cast<A>(_registry.resolveShared(keyOf<A>({}))); }

    private:
        ServiceRegistry& _registry;
    };

    template <typename T, typename... Args>
    void eager(std::string_view name = {}) {
        registerSingleton<T>(constructorOf<T, Args...>(), name);
    }

    template <typename T, typename... Args>
    void lazy(std::string_view name = {}) {
        registerLazySingleton<T>(constructorOf<T, Args...>(), name);
    }

    template <typename T, typename... Args>
    void factory(std::string_view name = {}) {
        registerFactory<T>(constructorOf<T, Args...>(), name);
    }

    // ---- Lookup -------------------------------------------------------------------------

    // Eager and lazy singletons, factories, and asynchronous singletons once ready.
    template <typename T>
    std::shared_ptr<T> get(std::string_view name = {}) {
        return std::static_pointer_cast<T>(resolve(keyOf<T>(name)));
    }

    // A factory with parameters, given the lookup's two arguments.
    template <typename T, typename P1, typename P2>
    std::shared_ptr<T> getWithParams(P1 first, P2 second, std::string_view name = {}) {
        Entry& entry = findForParams(keyOf<T>(name));
        auto* holder = dynamic_cast<ParamCreatorHolder<T, P1, P2>*>(entry.paramCreator.get());
        if (!holder) throw ServiceKindError(describe(entry.key) + " takes other parameters");
        CreationGuard guard(*this, entry);
        std::shared_ptr<T> created = holder->creator(std::move(first), std::move(second));
        if (!created) throwNullCreation(serviceTypeName<T>(), name);
        return created;
    }

    // Asynchronous singletons and factories only.
    template <typename T>
    QCoro::Task<std::shared_ptr<T>> getAsync(std::string name = {}) {
        QCoro::Task<std::shared_ptr<void>> lookup = resolveAsync(keyOf<T>(name));
        std::shared_ptr<void> object = co_await std::move(lookup);
        co_return std::static_pointer_cast<T>(std::move(object));
    }

    template <typename T>
    bool isRegistered(std::string_view name = {}) const {
        return isRegistered(keyOf<T>(name));
    }

    // True once the entry's shared instance exists (always false for factories).
    template <typename T>
    bool isReady(std::string_view name = {}) const {
        return isReady(keyOf<T>(name));
    }

    // The registrations in the order they were made.
    const std::vector<Registration>& registrations() const { return _registrations; }

    // Keeps `object` alive as long as the registry (the creators' shared context).
    void keepAlive(std::shared_ptr<void> object);

private:
    struct Key {
        std::type_index type;
        std::string name;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };

    struct ParamCreatorBase {
        virtual ~ParamCreatorBase() = default;
    };
    template <typename T, typename P1, typename P2>
    struct ParamCreatorHolder final : ParamCreatorBase {
        explicit ParamCreatorHolder(ParamCreator<T, P1, P2> c) : creator(std::move(c)) {}
        ParamCreator<T, P1, P2> creator;
    };

    // The creation of an asynchronous singleton, shared by every lookup that waits for it.
    struct PendingCreation;

    struct Entry {
        Key key;
        std::string typeName;
        ServiceKind kind;
        std::function<std::shared_ptr<void>()> create;
        std::function<QCoro::Task<std::shared_ptr<void>>()> createAsync;
        std::shared_ptr<ParamCreatorBase> paramCreator;
        std::shared_ptr<void> instance;
        std::shared_ptr<PendingCreation> pending;
        bool creating = false;  // its creator is running (cycle guard)
    };

    // Marks an entry as being created for as long as its creator runs.
    class CreationGuard {
    public:
        CreationGuard(ServiceRegistry& registry, Entry& entry);
        ~CreationGuard();
        CreationGuard(const CreationGuard&) = delete;
        CreationGuard& operator=(const CreationGuard&) = delete;

    private:
        ServiceRegistry& _registry;
        Entry& _entry;
    };

    template <typename T>
    static Key keyOf(std::string_view name) {
        return Key{std::type_index(typeid(T)), std::string(name)};
    }

    template <typename T>
    Entry& add(ServiceKind kind, std::string_view name) {
        return addEntry(keyOf<T>(name), serviceTypeName<T>(), kind);
    }

    template <typename T, typename... Args>
    Creator<T> constructorOf() {
        static_assert(std::is_constructible_v<T, Collaborator<Args>...>,
                      "the constructor does not take these collaborators, in this order");
        return [this] { return std::make_shared<T>(Collaborator<Args>(*this)...); };
    }

    template <typename T>
    static std::shared_ptr<void> checkCreated(std::shared_ptr<T> object, std::string_view name) {
        if (!object) throwNullCreation(serviceTypeName<T>(), name);
        return std::static_pointer_cast<void>(std::move(object));
    }

    template <typename T>
    static std::function<std::shared_ptr<void>()> eraseCreator(Creator<T> creator, std::string_view name) {
        return [creator = std::move(creator), name = std::string(name)]() -> std::shared_ptr<void> {
            return checkCreated<T>(creator(), name);
        };
    }

    template <typename T>
    static std::function<QCoro::Task<std::shared_ptr<void>>()> eraseAsyncCreator(AsyncCreator<T> creator) {
        return [creator = std::move(creator)]() -> QCoro::Task<std::shared_ptr<void>> {
            // `creator` is a member of the erased function, which the entry keeps for good.
            std::shared_ptr<T> object = co_await creator();
            co_return checkCreated<T>(std::move(object), {});
        };
    }

    static QCoro::Task<void> runCreation(std::shared_ptr<PendingCreation> pending,
                                         QCoro::Task<std::shared_ptr<void>> creation);
    [[noreturn]] static void throwNullCreation(const std::string& typeName, std::string_view name);

    Entry& addEntry(Key key, const std::string& typeName, ServiceKind kind);
    void discard(Entry& entry);
    Entry& lookupEntry(const Key& key);
    const Entry* findEntry(const Key& key) const;
    std::shared_ptr<void> resolve(const Key& key);
    // The instance of a shared entry (eager or lazy singleton, or an asynchronous one once
    // ready); throws ServiceKindError for a factory.
    std::shared_ptr<void> resolveShared(const Key& key);
    QCoro::Task<std::shared_ptr<void>> resolveAsync(const Key& key);
    static QCoro::Task<std::shared_ptr<void>> awaitCreation(std::shared_ptr<PendingCreation> pending);
    Entry& findForParams(const Key& key);
    bool isRegistered(const Key& key) const;
    bool isReady(const Key& key) const;
    std::string describe(const Key& key) const;
    [[noreturn]] void throwCycle(const Entry& entry) const;
    void checkThread() const;

    Mode _mode;
    std::unordered_map<Key, Entry, KeyHash> _entries;
    std::vector<Registration> _registrations;
    std::vector<const Entry*> _creationStack;
    std::vector<std::shared_ptr<void>> _keptAlive;
};

// The process-wide registry, created on first use.
ServiceRegistry& serviceRegistry();

}  // namespace brelo
