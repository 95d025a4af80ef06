#pragma once

// The registration function and the per-subsystem registration functions it calls.
//
// How a subsystem plugs in:
//  1. Write `void <namespace>::registerServices(RegistrationContext& context)` in the
//     feature's own folder (app/features/<feature>/registration.cpp) and add the line
//     `BRELO_SUBSYSTEM(<namespace>)` to app/injection/subsystems.def, in subsystem order.
//     Each subsystem registers all of its entries in that one function, and nowhere else.
//     (The foundation below — start-up, database, common services — registers here.)
//  2. Register every entry with the kind, type and name that app/injection/manifest.txt
//     gives it:
//        auto& r = context.registry;
//        r.lazy<PeriodicJobScheduler, LogSink, Clock>();
//        r.factory<LogInterceptor, LogSink>();
//        r.lazy<OrderDataProvider, ...>(kPrimaryProvider);
//     An entry that is a plain constructor call names its type and the constructor's
//     collaborators in order (ServiceRegistry::eager / lazy / factory); each is looked up
//     by type and passed as the shared pointer or the reference the constructor takes.
//     Anything more (an implementation registered under its interface, objects that are
//     not entries, inputs) is a creator:
//        r.registerFactory<OrderRepository>([&r] { return std::make_shared<OrderRepositoryImp>(...); });
//     A creator looks its collaborators up through the registry in constructor order and
//     captures nothing but the registry or the context (both live as long as the registry).
//     No collaborator is passed as null: what belongs to a subsystem that is not built yet
//     is a named stand-in object.
//     The log, the preferences, the error-reporting service, the settings and the resume
//     events are entries too (LogSink, KeyValueStore, Preferences, ErrorReportSink, ApiClientSettings,
//     TimeServiceSettings, AppResumeSource), registered by the start-up before this
//     function runs (registerStartupProvidedServices, startup_services.h).
//     A creator that needs an asynchronous entry is itself asynchronous and awaits it:
//        r.registerLazySingletonAsync<WalletHttpConfig>([&context]() -> QCoro::Task<...> {...}, "sumup");
//     Entries built by a provider module call its method (add the method to the module in
//     modules.h): `context.appModule.apiClient()`.
//  3. Entries created at registration (kind eager) are made only in registerStartupServices,
//     in the manifest's order; a creator that runs at registration may look up only entries
//     registered before it. The database is registered by registerDatabaseServices, which
//     the registration function awaits until the database is open. Everything else is
//     lazy or per-request and may be registered in any order.
//  4. The classes that share a simple name live in the namespaces the manifest gives them
//     (device_details / device_printers, order_lines / register_catalogue).
//  5. manifest_test.cpp checks every registration against the manifest (type, name, kind,
//     order of the eager entries) and prints the positions still pending.

#include "app/injection/modules.h"

#include <qcoro/qcorotask.h>

namespace brelo {

class ServiceRegistry;

// Creates the modules and makes every registration: the eager start-up entries, then the
// database (awaited), then every subsystem's lazy and per-request entries. A creator that
// fails at registration ends it with its error.
QCoro::Task<void> registerServices(ServiceRegistry& registry);

// Start-up, the back-office client and common services: the entries created at
// registration, in their fixed order, and the code base's own primitives (the clock).
void registerStartupServices(RegistrationContext& context);

// The common services: connectivity, the clock service, the job scheduler, the clock drift
// check, the suspension monitor, the device role and the app-wide caches.
void registerCommonServices(RegistrationContext& context);

// The local database and what opening it needs; completes once the database is open.
QCoro::Task<void> registerDatabaseServices(RegistrationContext& context);

}  // namespace brelo
