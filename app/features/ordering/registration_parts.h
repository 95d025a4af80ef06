#pragma once

// The ordering entries are registered by area, one source file each; `registerServices`
// (registration.cpp) calls every area's function in the order the registry needs them.

#include "app/injection/service_registry.h"

#include <memory>

namespace brelo {
struct RegistrationContext;
}

namespace brelo::ordering {

class MembershipChangeCheck;
class OrderLineQuantityCap;

// registration.cpp
void registerTotalsServices(RegistrationContext& context);
void registerReadModelServices(RegistrationContext& context);
void registerOrderDataServices(RegistrationContext& context);
void registerOrderQueryServices(RegistrationContext& context);

// registration_discounts.cpp
void registerDiscountWriteServices(RegistrationContext& context);
void registerBxgyEvaluationServices(RegistrationContext& context);
void registerDiscountEngineServices(RegistrationContext& context);
void registerBxgyReconcileServices(RegistrationContext& context);

// registration_lines.cpp
void registerChildLineServices(RegistrationContext& context);
void registerLineEditServices(RegistrationContext& context);
void registerLineAdditionServices(RegistrationContext& context);

// registration_split_merge.cpp
void registerSplitMergeServices(RegistrationContext& context);
// registration_lifecycle.cpp
void registerLifecycleServices(RegistrationContext& context);
// registration_customer_pricing.cpp
void registerCustomerPricingServices(RegistrationContext& context);
// registration_order_discounts.cpp
void registerOrderDiscountServices(RegistrationContext& context);
// registration_refunds.cpp
void registerRefundServices(RegistrationContext& context);
// registration_gift_receipts.cpp
void registerGiftReceiptServices(RegistrationContext& context);
// registration_sale_listeners.cpp
void registerSaleListenerServices(RegistrationContext& context);

// registration_bloc.cpp (registration_bloc.h: the state machine's parts)
void registerOrderBlocServices(RegistrationContext& context);

// The configured most units one line may hold, read at each check (no cap while no
// configuration is loaded).
std::shared_ptr<OrderLineQuantityCap> configuredLineQuantityCap(ServiceRegistry& r);

// Whether a customer would change a sale's membership discount, as the membership
// reconciliation answers it.
std::shared_ptr<MembershipChangeCheck> customerMembershipChangeCheck(ServiceRegistry& r);

}  // namespace brelo::ordering
