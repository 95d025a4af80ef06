#include "app/features/ordering/registration_parts.h"
#include "app/data/database_module.h"
#include "app/features/ordering/presentation/invoice_status/linked_invoice_status.h"
#include "app/features/ordering/presentation/ordering_content/ordering_content_bloc.h"
#include "app/injection/modules.h"
#include "app/injection/service_registry.h"

#include <memory>

namespace brelo::ordering {

// Around the sale: the ordering screens' switches (a new holder per lookup, made and owned by
// the signed-in shell), and the watch of an order's linked invoice with the cart's holder over
// it (new at each lookup, closed by the cart's watcher).
void registerSaleListenerServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<OrderingContentBloc>([] { return std::make_shared<OrderingContentBloc>(); });
    r.registerFactory<WatchLinkedInvoiceStatusUseCase>(
        [&r] { return std::make_shared<WatchLinkedInvoiceStatusUseCase>(r.get<AppDatabase>()); });
    r.registerFactory<LinkedInvoiceStatusBloc>(
        [&r] { return std::make_shared<LinkedInvoiceStatusBloc>(r.get<WatchLinkedInvoiceStatusUseCase>()); });
}

}  // namespace brelo::ordering
