#include "app/features/ordering/data/repositories/price_options_repository_imp.h"

#include "app/data/device_role_state.h"
#include "app/features/ordering/domain/repositories/held_permissions_state.h"
#include "app/features/pricing_storage/data/price_index_dao_contract.h"

#include <string_view>

namespace brelo::ordering {

namespace {
std::string trimmedPermissionName(const std::optional<std::string>& name) {
    if (!name) return {};
    constexpr std::string_view blanks = " \t\n\r\f\v";
    const auto first = name->find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    const auto last = name->find_last_not_of(blanks);
    return name->substr(first, last - first + 1);
}
}  // namespace

PriceOptionsRepositoryImp::PriceOptionsRepositoryImp(std::shared_ptr<pricing_storage::PriceIndexDaoContract> priceIndex,
                                                     std::shared_ptr<HeldPermissionsState> heldPermissions,
                                                     std::shared_ptr<DeviceRoleState> deviceRole)
    : _priceIndex(std::move(priceIndex)),
      _heldPermissions(std::move(heldPermissions)),
      _deviceRole(std::move(deviceRole)) {}

QCoro::Task<std::vector<pricing_storage::VariantPriceOption>> PriceOptionsRepositoryImp::optionsFor(
    catalogue::PricingCustomer customer, std::int64_t locationId, std::int64_t priceableId,
    db::PriceableTypeEnum priceableType, std::optional<std::int64_t> posDeviceId) {
    const std::int64_t deviceId = posDeviceId ? *posDeviceId : _deviceRole->posDeviceId();
    auto options = co_await _priceIndex->priceOptionsFor(std::move(customer), locationId, deviceId, priceableId,
                                                         priceableType);
    std::vector<pricing_storage::VariantPriceOption> allowed;
    allowed.reserve(options.size());
    for (auto& option : options) {
        if (option.isRestricted) {
            const std::string permission = trimmedPermissionName(option.permissionName);
            if (permission.empty() || !_heldPermissions->has(permission)) continue;
        }
        allowed.push_back(std::move(option));
    }
    co_return allowed;
}

}  // namespace brelo::ordering
