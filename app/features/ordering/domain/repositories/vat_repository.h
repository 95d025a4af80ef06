#pragma once

#include "app/features/catalogue/domain/charge_models.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <optional>

namespace brelo::ordering {

// The VAT rates of the till's main tables.
class VatRepository {
public:
    virtual ~VatRepository() = default;
    virtual QCoro::Task<std::optional<catalogue::VatModel>> getVat(std::int64_t vatId) = 0;
};

}  // namespace brelo::ordering
