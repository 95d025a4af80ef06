#pragma once

// In-memory reference data that sale code reads many times per order: VAT rates,
// measurement units, the location's payment methods with the quick-cash method, and the
// print routes of the till's configuration. Every read is a map lookup or a field read; each
// load replaces whole maps at once, so a reader sees the old data or the new, never a mix.

#include "app/kernel/measurement_unit.h"
#include "app/kernel/payment_method.h"
#include "app/kernel/vat_rate.h"
#include "app/utils/log_sink.h"
#include "app/utils/watched_list.h"

#include <qcoro/qcorotask.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace brelo {

class VatDataProvider : public WatchedList<VatModel> {
public:
    virtual QCoro::Task<std::vector<VatModel>> getAll() = 0;
};

class VatCacheState {
public:
    static constexpr const char* kTipVatCode = "MT_TIP_E";

    VatCacheState(std::shared_ptr<VatDataProvider> provider, std::shared_ptr<LogSink> log);
    ~VatCacheState();

    // First load, then follows the table.
    QCoro::Task<void> init();
    QCoro::Task<void> refresh();

    std::optional<VatModel> getById(std::int64_t id) const;
    // The rates found, in the order of `ids`. After the first load a missing id is logged
    // once until it appears and disappears again.
    std::vector<VatModel> getByIds(const std::vector<std::int64_t>& ids);
    const std::vector<VatModel>& allVats() const { return _all; }
    // The rate applied to tips.
    std::optional<VatModel> getByCode() const;
    bool isLoaded() const { return _loaded; }
    // The rates as they stand now, detached from the table: for a database job that needs
    // them on its own thread. Kept until the next load, so a job per edit copies nothing.
    std::shared_ptr<const VatCacheState> snapshot() const;

private:
    void load(std::vector<VatModel> vats);

    std::shared_ptr<VatDataProvider> _provider;
    std::shared_ptr<LogSink> _log;
    std::vector<VatModel> _all;
    std::unordered_map<std::int64_t, VatModel> _byId;
    std::unordered_map<std::string, VatModel> _byCode;
    std::set<std::int64_t> _reportedMissing;
    std::optional<int> _watch;
    bool _loaded = false;
    mutable std::shared_ptr<const VatCacheState> _snapshot;
};

class MeasurementUnitDataProvider : public WatchedList<MeasurementUnit> {
public:
    virtual QCoro::Task<std::vector<MeasurementUnit>> getAllUnits() = 0;
    // Unit-type id to its kind.
    virtual QCoro::Task<std::vector<std::pair<std::int64_t, MeasurementUnitTypeEnum>>> getAllUnitTypes() = 0;
};

class MeasurementUnitCacheState : public std::enable_shared_from_this<MeasurementUnitCacheState> {
public:
    explicit MeasurementUnitCacheState(std::shared_ptr<MeasurementUnitDataProvider> provider);
    ~MeasurementUnitCacheState();

    QCoro::Task<void> init();
    // Reloads units and unit types now.
    QCoro::Task<void> load();

    std::optional<MeasurementUnit> getByIdentifier(const std::optional<std::string>& identifier) const;
    std::optional<MeasurementUnit> getById(std::int64_t id) const;
    // The factor as a whole number when it is one (within 1e-9), positive and finite.
    std::optional<std::int64_t> conversionFactorFor(const std::string& identifier) const;
    // Every unit's `conversionFactorFor` that is present, by identifier: a copy for work sent
    // to the database thread, which must not read this cache.
    std::unordered_map<std::string, std::int64_t> conversionFactors() const;
    std::optional<MeasurementUnitTypeEnum> unitTypeFor(const std::string& identifier) const;
    // The unit's symbol, else its identifier, else the text given.
    std::string symbolFor(const std::string& identifier) const;
    // What follows a per-unit price; nullopt for items.
    std::optional<std::string> pricedPerSymbolFor(std::int64_t unitId) const;

private:
    // Loads replace the whole snapshot and readers take it whole: the read models of order
    // lines read units on the database thread while the GUI thread reloads them.
    struct Snapshot {
        std::unordered_map<std::string, MeasurementUnit> byIdentifier;
        std::unordered_map<std::int64_t, MeasurementUnit> byId;
        std::unordered_map<std::int64_t, MeasurementUnitTypeEnum> types;
    };

    void apply(const std::vector<MeasurementUnit>& units);
    QCoro::Task<void> loadTypes();
    std::shared_ptr<const Snapshot> snapshot() const { return _snapshot.load(std::memory_order_acquire); }

    std::shared_ptr<MeasurementUnitDataProvider> _provider;
    std::atomic<std::shared_ptr<const Snapshot>> _snapshot{std::make_shared<const Snapshot>()};
    std::optional<int> _watch;
};

// Among the methods with an id, of type "CASH" and not disabled: the only one when there is
// exactly one, else the one whose id is the preferred id, else none.
std::optional<PaymentMethodModel> resolveQuickCashMethod(const std::vector<PaymentMethodModel>& methods,
                                                         std::optional<std::int64_t> preferredId);

class LocationPaymentMethodsCache {
public:
    struct Inputs {
        std::function<QCoro::Task<std::vector<PaymentMethodModel>>(std::int64_t locationId)> methodsOfLocation;
        // Waits for the device configuration and reads "pos.payment_methods.default".
        std::function<QCoro::Task<std::optional<std::int64_t>>()> preferredMethodId;
    };
    explicit LocationPaymentMethodsCache(Inputs inputs) : _inputs(std::move(inputs)) {}

    QCoro::Task<void> refresh(std::optional<std::int64_t> locationId);
    const std::vector<PaymentMethodModel>& methods() const { return _methods; }
    const std::optional<PaymentMethodModel>& quickCashMethod() const { return _quickCash; }

private:
    Inputs _inputs;
    std::vector<PaymentMethodModel> _methods;
    std::optional<PaymentMethodModel> _quickCash;
};

struct PrintRouteDTO {
    std::string id;
    std::string name;
    std::string strategy;
    int priority = 0;
    bool isActive = true;
    std::optional<std::string> description;
    nlohmann::ordered_json configuration;
    std::vector<std::int64_t> productionCenterIds;
    bool operator==(const PrintRouteDTO&) const = default;
};

class PrintRouteCacheState {
public:
    using RoutesOfConfiguration = std::function<QCoro::Task<std::vector<PrintRouteDTO>>(std::string posConfigurationId)>;
    explicit PrintRouteCacheState(RoutesOfConfiguration routesOf) : _routesOf(std::move(routesOf)) {}

    // Empties the routes.
    QCoro::Task<void> init();
    // The routes of that configuration; none without an id. A failure keeps the old list.
    QCoro::Task<void> refresh(std::optional<std::string> posConfigurationId = std::nullopt);
    const std::vector<PrintRouteDTO>& routes() const { return _routes; }

private:
    RoutesOfConfiguration _routesOf;
    std::vector<PrintRouteDTO> _routes;
};

}  // namespace brelo
