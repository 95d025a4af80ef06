// The interfaces of the order and line stores and of the repositories over them: what every
// implementation must provide.

#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/main_table_data_providers.h"
#include "app/features/ordering/domain/data_providers/order_data_provider.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/repositories/order_numbering.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace brelo::ordering {
namespace {

static_assert(std::is_abstract_v<OrderDataProvider>);
static_assert(std::is_abstract_v<OrderableDataProvider>);
static_assert(std::is_abstract_v<OrderableCheckoutFieldsDataProvider>);
static_assert(std::is_abstract_v<OrderRepository>);
static_assert(std::is_abstract_v<order_lines::OrderableRepository>);
static_assert(std::is_abstract_v<SequencesDaoContract>);

}  // namespace
}  // namespace brelo::ordering
