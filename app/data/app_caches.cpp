#include "app/data/app_caches.h"

#include "app/utils/spawn.h"

#include <fmt/format.h>

#include <cmath>

namespace brelo {

VatCacheState::VatCacheState(std::shared_ptr<VatDataProvider> provider, std::shared_ptr<LogSink> log)
    : _provider(std::move(provider)), _log(log ? std::move(log) : std::make_shared<NullLogSink>()) {}

VatCacheState::~VatCacheState() {
    if (_watch) _provider->unwatch(*_watch);
}

QCoro::Task<void> VatCacheState::init() {
    load(co_await _provider->getAll());
    _loaded = true;
    if (_watch) _provider->unwatch(*_watch);
    _watch = _provider->watch([this](std::vector<VatModel> vats) { load(std::move(vats)); },
                              [this](std::exception_ptr error) {
                                  _log->error("VatCacheState :: watching the vats table failed", error);
                              });
}

QCoro::Task<void> VatCacheState::refresh() {
    load(co_await _provider->getAll());
}

void VatCacheState::load(std::vector<VatModel> vats) {
    std::unordered_map<std::int64_t, VatModel> byId;
    std::unordered_map<std::string, VatModel> byCode;
    for (const auto& vat : vats) {
        byId[vat.id] = vat;
        byCode[vat.code] = vat;  // the later of two rates with one code wins
    }
    for (auto it = _reportedMissing.begin(); it != _reportedMissing.end();) {
        it = byId.count(*it) ? _reportedMissing.erase(it) : std::next(it);
    }
    _all = std::move(vats);
    _byId = std::move(byId);
    _byCode = std::move(byCode);
    _snapshot.reset();
}

std::shared_ptr<const VatCacheState> VatCacheState::snapshot() const {
    if (!_snapshot) {
        auto copy = std::make_shared<VatCacheState>(nullptr, nullptr);
        copy->_all = _all;
        copy->_byId = _byId;
        copy->_byCode = _byCode;
        copy->_loaded = _loaded;
        _snapshot = std::move(copy);
    }
    return _snapshot;
}

std::optional<VatModel> VatCacheState::getById(std::int64_t id) const {
    auto it = _byId.find(id);
    return it == _byId.end() ? std::nullopt : std::optional(it->second);
}

std::vector<VatModel> VatCacheState::getByIds(const std::vector<std::int64_t>& ids) {
    std::vector<VatModel> found;
    for (const std::int64_t id : ids) {
        if (auto it = _byId.find(id); it != _byId.end()) {
            found.push_back(it->second);
        } else if (_loaded && _reportedMissing.insert(id).second) {
            _log->error(fmt::format("VatCacheState :: vat_id {} is not on this device; its lines are left out of the "
                                    "VAT breakdown until the rate syncs.",
                                    id));
        }
    }
    return found;
}

std::optional<VatModel> VatCacheState::getByCode() const {
    auto it = _byCode.find(kTipVatCode);
    return it == _byCode.end() ? std::nullopt : std::optional(it->second);
}

MeasurementUnitCacheState::MeasurementUnitCacheState(std::shared_ptr<MeasurementUnitDataProvider> provider)
    : _provider(std::move(provider)) {}

MeasurementUnitCacheState::~MeasurementUnitCacheState() {
    if (_watch) _provider->unwatch(*_watch);
}

QCoro::Task<void> MeasurementUnitCacheState::init() {
    co_await load();
    if (_watch) _provider->unwatch(*_watch);
    _watch = _provider->watch(
        [this](std::vector<MeasurementUnit> units) {
            apply(units);
            std::weak_ptr<MeasurementUnitCacheState> weak = weak_from_this();
            if (auto self = weak.lock()) {
                spawn([self]() { return self->loadTypes(); }, "measurement unit types");
            }
        },
        [](std::exception_ptr) {});
}

QCoro::Task<void> MeasurementUnitCacheState::load() {
    apply(co_await _provider->getAllUnits());
    co_await loadTypes();
}

QCoro::Task<void> MeasurementUnitCacheState::loadTypes() {
    try {
        std::unordered_map<std::int64_t, MeasurementUnitTypeEnum> types;
        for (const auto& [id, type] : co_await _provider->getAllUnitTypes()) types[id] = type;
        auto next = std::make_shared<Snapshot>(*snapshot());
        next->types = std::move(types);
        _snapshot.store(std::move(next), std::memory_order_release);
    } catch (...) {
        // The previous types stay.
    }
}

void MeasurementUnitCacheState::apply(const std::vector<MeasurementUnit>& units) {
    auto next = std::make_shared<Snapshot>();
    for (const auto& unit : units) {
        if (unit.unitIdentifier) next->byIdentifier[*unit.unitIdentifier] = unit;
        next->byId[unit.id] = unit;
    }
    next->types = snapshot()->types;
    _snapshot.store(std::move(next), std::memory_order_release);
}

std::optional<MeasurementUnit> MeasurementUnitCacheState::getByIdentifier(const std::optional<std::string>& identifier) const {
    if (!identifier) return std::nullopt;
    const auto units = snapshot();
    auto it = units->byIdentifier.find(*identifier);
    return it == units->byIdentifier.end() ? std::nullopt : std::optional(it->second);
}

std::optional<MeasurementUnit> MeasurementUnitCacheState::getById(std::int64_t id) const {
    const auto units = snapshot();
    auto it = units->byId.find(id);
    return it == units->byId.end() ? std::nullopt : std::optional(it->second);
}

std::optional<std::int64_t> MeasurementUnitCacheState::conversionFactorFor(const std::string& identifier) const {
    const auto unit = getByIdentifier(identifier);
    if (!unit || !unit->conversionFactor) return std::nullopt;
    const double factor = *unit->conversionFactor;
    if (!std::isfinite(factor) || !(factor > 0)) return std::nullopt;
    const double rounded = std::round(factor);
    if (std::fabs(factor - rounded) > 1e-9) return std::nullopt;
    return static_cast<std::int64_t>(rounded);
}

std::unordered_map<std::string, std::int64_t> MeasurementUnitCacheState::conversionFactors() const {
    std::unordered_map<std::string, std::int64_t> out;
    for (const auto& [identifier, unit] : snapshot()->byIdentifier) {
        if (const auto factor = conversionFactorFor(identifier)) out.emplace(identifier, *factor);
    }
    return out;
}

std::optional<MeasurementUnitTypeEnum> MeasurementUnitCacheState::unitTypeFor(const std::string& identifier) const {
    const auto units = snapshot();
    const auto found = units->byIdentifier.find(identifier);
    if (found == units->byIdentifier.end()) return std::nullopt;
    auto it = units->types.find(found->second.measurementUnitTypeId);
    return it == units->types.end() ? std::nullopt : std::optional(it->second);
}

std::string MeasurementUnitCacheState::symbolFor(const std::string& identifier) const {
    const auto unit = getByIdentifier(identifier);
    if (!unit) return identifier;
    return unit->unitSymbol.value_or(unit->unitIdentifier.value_or(identifier));
}

std::optional<std::string> MeasurementUnitCacheState::pricedPerSymbolFor(std::int64_t unitId) const {
    const auto units = snapshot();
    const auto found = units->byId.find(unitId);
    if (found == units->byId.end()) return std::nullopt;
    const MeasurementUnit* unit = &found->second;
    // A unit whose type is not known counts as not `item`.
    auto it = units->types.find(unit->measurementUnitTypeId);
    if (it != units->types.end() && it->second == MeasurementUnitTypeEnum::item) return std::nullopt;
    if (unit->unitIdentifier == "items") return std::nullopt;
    if (unit->unitSymbol) return unit->unitSymbol;
    return unit->unitIdentifier;
}

std::optional<PaymentMethodModel> resolveQuickCashMethod(const std::vector<PaymentMethodModel>& methods,
                                                         std::optional<std::int64_t> preferredId) {
    std::vector<PaymentMethodModel> cash;
    for (const auto& method : methods) {
        if (method.id && method.type == "CASH" && method.enabled != false) cash.push_back(method);
    }
    if (cash.size() == 1) return cash.front();
    if (!preferredId) return std::nullopt;
    for (const auto& method : cash) {
        if (method.id == preferredId) return method;
    }
    return std::nullopt;
}

QCoro::Task<void> LocationPaymentMethodsCache::refresh(std::optional<std::int64_t> locationId) {
    std::vector<PaymentMethodModel> methods;
    if (locationId) methods = co_await _inputs.methodsOfLocation(*locationId);
    _methods = methods;
    if (methods.empty()) {
        _quickCash.reset();
        co_return;
    }
    const std::optional<std::int64_t> preferred =
        _inputs.preferredMethodId ? co_await _inputs.preferredMethodId() : std::nullopt;
    _quickCash = resolveQuickCashMethod(methods, preferred);
}

QCoro::Task<void> PrintRouteCacheState::init() {
    _routes.clear();
    co_return;
}

QCoro::Task<void> PrintRouteCacheState::refresh(std::optional<std::string> posConfigurationId) {
    if (!posConfigurationId || posConfigurationId->empty()) {
        _routes.clear();
        co_return;
    }
    std::vector<PrintRouteDTO> routes = co_await _routesOf(*posConfigurationId);
    _routes = std::move(routes);
}

}  // namespace brelo
