#include "app/injection/service_registry.h"

#include "app/utils/spawn.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThread>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace brelo {

namespace {

std::string demangle(const char* mangled) {
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    if (status != 0 || !readable) return mangled;
    std::string result(readable);
    std::free(readable);
    return result;
}

std::string describeKey(const std::string& typeName, std::string_view name) {
    if (name.empty()) return typeName;
    return typeName + " named \"" + std::string(name) + "\"";
}

}  // namespace

std::string_view serviceKindText(ServiceKind kind) {
    switch (kind) {
    case ServiceKind::EagerSingleton: return "eager";
    case ServiceKind::EagerAsyncSingleton: return "eager-async";
    case ServiceKind::LazySingleton: return "lazy";
    case ServiceKind::AsyncLazySingleton: return "async-lazy";
    case ServiceKind::Factory: return "factory";
    case ServiceKind::AsyncFactory: return "async-factory";
    case ServiceKind::FactoryWithParams: return "param-factory";
    }
    return "unknown";
}

std::string demangledTypeName(const std::type_info& type) {
    return demangle(type.name());
}

// Lookups that arrive while the creation runs wait here; when it ends they all receive its
// instance, or its error. The outcome is kept for every later lookup.
struct ServiceRegistry::PendingCreation {
    bool done = false;
    std::shared_ptr<void> instance;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;

    bool succeeded() const { return done && !error; }

    void finish() {
        done = true;
        auto resuming = std::move(waiters);
        waiters.clear();
        for (auto handle : resuming) handle.resume();
    }

    // Resumes when the creation has ended. It has a constructor on purpose: GCC 12 destroys
    // a brace-initialised aggregate temporary in a co_await expression twice.
    struct Awaiter {
        explicit Awaiter(std::shared_ptr<PendingCreation> p) : pending(std::move(p)) {}
        std::shared_ptr<PendingCreation> pending;
        bool await_ready() const noexcept { return pending->done; }
        void await_suspend(std::coroutine_handle<> handle) { pending->waiters.push_back(handle); }
        void await_resume() const noexcept {}
    };
};

QCoro::Task<void> ServiceRegistry::runCreation(std::shared_ptr<PendingCreation> pending,
                                               QCoro::Task<std::shared_ptr<void>> creation) {
    try {
        pending->instance = co_await std::move(creation);
    } catch (...) {
        pending->error = std::current_exception();
    }
    pending->finish();
}

std::size_t ServiceRegistry::KeyHash::operator()(const Key& key) const noexcept {
    return key.type.hash_code() ^ (std::hash<std::string>{}(key.name) * 31u);
}

ServiceRegistry::CreationGuard::CreationGuard(ServiceRegistry& registry, Entry& entry)
    : _registry(registry), _entry(entry) {
    if (entry.creating) registry.throwCycle(entry);
    entry.creating = true;
    registry._creationStack.push_back(&entry);
}

ServiceRegistry::CreationGuard::~CreationGuard() {
    _entry.creating = false;
    _registry._creationStack.pop_back();
}

ServiceRegistry::ServiceRegistry(Mode mode) : _mode(mode) {}

ServiceRegistry::~ServiceRegistry() = default;

void ServiceRegistry::keepAlive(std::shared_ptr<void> object) {
    checkThread();
    _keptAlive.push_back(std::move(object));
}

void ServiceRegistry::checkThread() const {
    const auto* application = QCoreApplication::instance();
    if (application && QThread::currentThread() != application->thread()) {
        qFatal("The service registry was used outside the GUI thread");
    }
}

void ServiceRegistry::throwNullCreation(const std::string& typeName, std::string_view name) {
    throw ServiceRegistryError("The creator of " + describeKey(typeName, name) + " returned nothing");
}

ServiceRegistry::Entry& ServiceRegistry::addEntry(Key key, const std::string& typeName, ServiceKind kind) {
    checkThread();
    if (_entries.contains(key)) {
        throw ServiceAlreadyRegisteredError("A service is already registered for " + describeKey(typeName, key.name));
    }
    _registrations.push_back(Registration{typeName, key.name, kind});
    Entry entry{key, typeName, kind, {}, {}, {}, {}, {}, false};
    return _entries.emplace(std::move(key), std::move(entry)).first->second;
}

void ServiceRegistry::discard(Entry& entry) {
    auto found = std::find_if(_registrations.rbegin(), _registrations.rend(), [&](const Registration& r) {
        return r.typeName == entry.typeName && r.name == entry.key.name;
    });
    if (found != _registrations.rend()) _registrations.erase(std::next(found).base());
    Key key = entry.key;
    _entries.erase(key);
}

ServiceRegistry::Entry& ServiceRegistry::lookupEntry(const Key& key) {
    checkThread();
    auto found = _entries.find(key);
    if (found == _entries.end()) {
        throw ServiceNotRegisteredError("No service is registered for " + describe(key));
    }
    return found->second;
}

const ServiceRegistry::Entry* ServiceRegistry::findEntry(const Key& key) const {
    checkThread();
    auto found = _entries.find(key);
    return found == _entries.end() ? nullptr : &found->second;
}

std::string ServiceRegistry::describe(const Key& key) const {
    auto found = _entries.find(key);
    const std::string typeName = found != _entries.end() ? found->second.typeName : demangle(key.type.name());
    return describeKey(typeName, key.name);
}

void ServiceRegistry::throwCycle(const Entry& entry) const {
    std::string chain;
    auto start = std::find(_creationStack.begin(), _creationStack.end(), &entry);
    for (auto it = start; it != _creationStack.end(); ++it) {
        chain += describeKey((*it)->typeName, (*it)->key.name) + " -> ";
    }
    chain += describeKey(entry.typeName, entry.key.name);
    throw ServiceCycleError("Creating " + describeKey(entry.typeName, entry.key.name) +
                            " needs itself: " + chain);
}

std::shared_ptr<void> ServiceRegistry::resolve(const Key& key) {
    Entry& entry = lookupEntry(key);
    switch (entry.kind) {
    case ServiceKind::EagerSingleton:
    case ServiceKind::EagerAsyncSingleton:
        if (!entry.instance) {
            throw ServiceKindError(describe(key) + " is still being created and is not ready yet");
        }
        return entry.instance;
    case ServiceKind::LazySingleton: {
        if (entry.instance) return entry.instance;
        std::shared_ptr<void> created;
        {
            CreationGuard guard(*this, entry);
            created = entry.create();
        }
        // Nothing is stored when the creator throws, so the next lookup tries again.
        entry.instance = std::move(created);
        return entry.instance;
    }
    case ServiceKind::Factory: {
        CreationGuard guard(*this, entry);
        return entry.create();
    }
    case ServiceKind::AsyncLazySingleton:
        if (entry.pending && entry.pending->succeeded()) return entry.pending->instance;
        throw ServiceKindError(describe(key) +
                               " is created asynchronously and is not ready yet; look it up with getAsync()");
    case ServiceKind::AsyncFactory:
        throw ServiceKindError(describe(key) +
                               " is made by an asynchronous factory; look it up with getAsync()");
    case ServiceKind::FactoryWithParams:
        throw ServiceKindError(describe(key) + " is made from two parameters; look it up with getWithParams()");
    }
    throw ServiceKindError(describe(key) + " has an unknown kind");
}

std::shared_ptr<void> ServiceRegistry::resolveShared(const Key& key) {
    const Entry& entry = lookupEntry(key);
    if (entry.kind == ServiceKind::Factory) {
        throw ServiceKindError(describe(key) +
                               " is made anew at every lookup; a constructor can take it only as a shared pointer");
    }
    return resolve(key);
}

ServiceRegistry::Entry& ServiceRegistry::findForParams(const Key& key) {
    Entry& entry = lookupEntry(key);
    if (entry.kind != ServiceKind::FactoryWithParams) {
        throw ServiceKindError(describe(key) + " is not made from parameters; look it up with get()");
    }
    return entry;
}

QCoro::Task<std::shared_ptr<void>> ServiceRegistry::resolveAsync(const Key& key) {
    // Not a coroutine itself: the checks and the start of a creation run at once.
    Entry& entry = lookupEntry(key);
    if (entry.kind == ServiceKind::AsyncFactory) {
        // Covers the creator up to its first wait, where it looks its collaborators up.
        CreationGuard guard(*this, entry);
        return entry.createAsync();
    }
    if (entry.kind != ServiceKind::AsyncLazySingleton) {
        throw ServiceKindError(describe(key) +
                               " is not created asynchronously; only asynchronously created services "
                               "can be looked up with getAsync()");
    }
    if (entry.pending) {
        // A creator that, before its first wait, looks up the entry it is creating.
        if (entry.creating) throwCycle(entry);
    } else {
        entry.pending = std::make_shared<PendingCreation>();
        CreationGuard guard(*this, entry);
        // Nothing escapes runCreation: spawn() only keeps it running.
        spawn(runCreation(entry.pending, entry.createAsync()), "creating " + describe(key));
    }
    return awaitCreation(entry.pending);
}

QCoro::Task<std::shared_ptr<void>> ServiceRegistry::awaitCreation(std::shared_ptr<PendingCreation> pending) {
    if (!pending->done) co_await PendingCreation::Awaiter(pending);
    if (pending->error) std::rethrow_exception(pending->error);
    // A copy: QCoro moves from an lvalue given to co_return, which would empty the entry.
    co_return std::shared_ptr<void>(pending->instance);
}

bool ServiceRegistry::isRegistered(const Key& key) const {
    return findEntry(key) != nullptr;
}

bool ServiceRegistry::isReady(const Key& key) const {
    const Entry* entry = findEntry(key);
    if (!entry) return false;
    switch (entry->kind) {
    case ServiceKind::EagerSingleton:
    case ServiceKind::EagerAsyncSingleton:
    case ServiceKind::LazySingleton:
        return entry->instance != nullptr;
    case ServiceKind::AsyncLazySingleton:
        return entry->pending && entry->pending->succeeded();
    case ServiceKind::Factory:
    case ServiceKind::AsyncFactory:
    case ServiceKind::FactoryWithParams:
        return false;
    }
    return false;
}

ServiceRegistry& serviceRegistry() {
    // Never destroyed: shared instances live until the process ends.
    static auto* registry = new ServiceRegistry();
    return *registry;
}

}  // namespace brelo
