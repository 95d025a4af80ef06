#pragma once

#include "app/features/ordering/domain/repositories/price_options_repository.h"

#include <memory>

namespace brelo {
class DeviceRoleState;
}
namespace brelo::pricing_storage {
class PriceIndexDaoContract;
}

namespace brelo::ordering {

class HeldPermissionsState;

class PriceOptionsRepositoryImp final : public PriceOptionsRepository {
public:
    PriceOptionsRepositoryImp(std::shared_ptr<pricing_storage::PriceIndexDaoContract> priceIndex,
                              std::shared_ptr<HeldPermissionsState> heldPermissions,
                              std::shared_ptr<DeviceRoleState> deviceRole);

    QCoro::Task<std::vector<pricing_storage::VariantPriceOption>> optionsFor(
        catalogue::PricingCustomer customer, std::int64_t locationId, std::int64_t priceableId,
        db::PriceableTypeEnum priceableType, std::optional<std::int64_t> posDeviceId = std::nullopt) override;
    // For this till, with the permissions held as they stand.
    std::shared_ptr<const PriceOptionsReader> inJob() const override;

private:
    std::shared_ptr<pricing_storage::PriceIndexDaoContract> _priceIndex;
    std::shared_ptr<HeldPermissionsState> _heldPermissions;
    std::shared_ptr<DeviceRoleState> _deviceRole;
};

}  // namespace brelo::ordering
