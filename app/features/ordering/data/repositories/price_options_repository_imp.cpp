#include "app/features/ordering/data/repositories/price_options_repository_imp.h"

#include "app/data/device_role_state.h"
#include "app/features/ordering/domain/repositories/held_permissions_state.h"
#include "app/features/pricing_storage/data/price_index_dao.h"
#include "app/features/pricing_storage/data/price_index_dao_contract.h"

#include <set>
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

// A restricted option only when its trimmed permission name is not blank and held.
template <typename Held>
std::vector<pricing_storage::VariantPriceOption> allowedOptions(std::vector<pricing_storage::VariantPriceOption> options,
                                                                const Held& held) {
    std::vector<pricing_storage::VariantPriceOption> allowed;
    allowed.reserve(options.size());
    for (auto& option : options) {
        if (option.isRestricted) {
            const std::string permission = trimmedPermissionName(option.permissionName);
            if (permission.empty() || !held(permission)) continue;
        }
        allowed.push_back(std::move(option));
    }
    return allowed;
}

class PriceIndexOptionsReader final : public PriceOptionsReader {
public:
    PriceIndexOptionsReader(std::int64_t posDeviceId, std::set<std::string> heldKeys)
        : _posDeviceId(posDeviceId), _heldKeys(std::move(heldKeys)) {}

    std::vector<pricing_storage::VariantPriceOption> optionsFor(db::Executor& executor,
                                                                const catalogue::PricingCustomer& customer,
                                                                std::int64_t locationId, std::int64_t priceableId,
                                                                db::PriceableTypeEnum priceableType) const override {
        auto options = pricing_storage::PriceIndexDao::priceOptionsFor(executor, customer, locationId, _posDeviceId,
                                                                      priceableId, priceableType);
        return allowedOptions(std::move(options),
                              [this](const std::string& permission) { return _heldKeys.contains(permission); });
    }

private:
    std::int64_t _posDeviceId;
    std::set<std::string> _heldKeys;
};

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
    const HeldPermissionsState& held = *_heldPermissions;
    const auto isHeld = [&held](const std::string& permission) { return held.has(permission); };
    auto allowed = allowedOptions(std::move(options), isHeld);
    co_return allowed;
}

std::shared_ptr<const PriceOptionsReader> PriceOptionsRepositoryImp::inJob() const {
    return std::make_shared<const PriceIndexOptionsReader>(_deviceRole->posDeviceId(), _heldPermissions->heldKeys());
}

}  // namespace brelo::ordering
