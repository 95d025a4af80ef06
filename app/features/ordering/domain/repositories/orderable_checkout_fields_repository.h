#pragma once

// The checkout-field values stored for order lines (warranty details and the like).

#include "app/features/order_storage/domain/order_side_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::ordering {

class OrderableCheckoutFieldsRepository {
public:
    virtual ~OrderableCheckoutFieldsRepository() = default;

    // The line's values with their field definitions.
    virtual QCoro::Task<std::vector<order_storage::OrderableCheckoutFieldWithCheckOutFieldDTO>>
    getOrderableCheckoutField(std::string orderableId) = 0;
    // Sets the value of the line's field; answers the rows changed. A missing field id or value
    // fails with std::invalid_argument before storage is touched.
    virtual QCoro::Task<std::int64_t> updateOrderableCheckoutFields(std::optional<std::int64_t> checkoutFieldId,
                                                                    std::optional<std::string> value,
                                                                    std::string orderableId) = 0;
};

}  // namespace brelo::ordering
