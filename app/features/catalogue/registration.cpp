#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/data/shared_data_provider.h"
#include "app/features/catalogue/data/compositions_dao.h"
#include "app/features/catalogue/data/database_catalogue_queries.h"
#include "app/features/catalogue/data/variants_dao_contract.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"

namespace brelo::catalogue {

// The catalogue storage's entries: the variants and compositions access objects (a new one
// over the one database at each lookup), the catalogue queries behind the shared data
// provider, and the provider itself.
void registerServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<VariantsDaoContract>([&r] { return std::make_shared<DatabaseVariantsDao>(r.get<AppDatabase>()); });
    r.registerFactory<CompositionsDaoContract>(
        [&r] { return std::make_shared<DatabaseCompositionsDao>(r.get<AppDatabase>()); });
    r.registerLazySingleton<CatalogueQueries>(
        [&r] { return std::make_shared<DatabaseCatalogueQueries>(r.get<AppDatabase>()); });
    r.lazy<SharedDataProvider, CatalogueQueries, DeviceRoleState>();
}

}  // namespace brelo::catalogue
