#include "app/features/ordering/data/discount/discount_data_providers.h"

#include "app/data/device_role_state.h"
#include "app/features/pricing_storage/data/discount_allocations_dao.h"
#include "app/features/pricing_storage/data/discount_applications_dao.h"
#include "app/features/replica_order_storage/data/local_slave_discount_daos.h"
#include "app/utils/clock.h"

#include <stdexcept>
#include <utility>

namespace brelo::ordering {

namespace {

using pricing_storage::DiscountAllocationsDao;
using pricing_storage::DiscountApplicationsDao;
using replica_order_storage::LocalSlaveDiscountAllocationsDao;
using replica_order_storage::LocalSlaveDiscountApplicationsDao;

// The attribution's two user columns when there is one (a missing approver clears its
// column); both left as they are without one.
template <typename Dao>
std::int64_t writeValueAndTitle(db::Executor& executor, const Clock& clock,
                                const std::optional<DiscountAttribution>& attribution, const std::string& id,
                                const std::optional<std::string>& title, std::int64_t total, std::int64_t value) {
    typename Dao::OptionalUserId issued;
    typename Dao::OptionalUserId approved;
    if (attribution) {
        issued = std::optional<std::string>(attribution->issuedByUserId);
        approved = attribution->approvedByUserId;
    }
    return Dao::updateValueAndTitle(executor, clock, id, title, value, total, issued, approved);
}

}  // namespace

std::optional<bool> tillIsSatellite(const DeviceRoleState& roleState) {
    if (!roleState.isReady()) return std::nullopt;
    return roleState.role().role == DeviceRole::slave;
}

// ---- Primary: applications --------------------------------------------------------------

PrimaryDiscountApplicationsDataProvider::PrimaryDiscountApplicationsDataProvider(std::shared_ptr<const Clock> clock)
    : _clock(std::move(clock)) {}

std::vector<db::DiscountApplication> PrimaryDiscountApplicationsDataProvider::getForOrderIds(
    db::Executor& executor, const std::vector<std::string>& orderIds) const {
    if (orderIds.empty()) return {};
    return DiscountApplicationsDao::getForOrderIds(executor, orderIds);
}

std::optional<db::DiscountApplication> PrimaryDiscountApplicationsDataProvider::getById(db::Executor& executor,
                                                                                        const std::string& id) const {
    return DiscountApplicationsDao::getById(executor, id);
}

std::vector<db::DiscountApplication> PrimaryDiscountApplicationsDataProvider::getForOrder(
    db::Executor& executor, const std::string& orderId) const {
    return DiscountApplicationsDao::getForOrder(executor, orderId);
}

std::vector<db::DiscountApplication> PrimaryDiscountApplicationsDataProvider::getForOrderWithTrashed(
    db::Executor& executor, const std::string& orderId) const {
    return DiscountApplicationsDao::getForOrderWithTrashed(executor, orderId);
}

std::vector<db::DiscountApplication> PrimaryDiscountApplicationsDataProvider::getBxgyForOrder(
    db::Executor& executor, const std::string& orderId) const {
    return DiscountApplicationsDao::getBxgyForOrder(executor, orderId);
}

std::vector<db::DiscountApplication> PrimaryDiscountApplicationsDataProvider::findByDiscountIdAndOrder(
    db::Executor& executor, std::int64_t discountId, const std::string& orderId) const {
    return DiscountApplicationsDao::findByDiscountIdAndOrder(executor, discountId, orderId);
}

std::optional<db::DiscountApplication> PrimaryDiscountApplicationsDataProvider::findManualLineDiscountForOrderable(
    db::Executor& executor, const std::string& orderId, const std::string& orderableId) const {
    return DiscountApplicationsDao::findManualLineDiscountForOrderable(executor, orderId, orderableId);
}

std::int64_t PrimaryDiscountApplicationsDataProvider::maxIndexForOrder(db::Executor& executor,
                                                                       const std::string& orderId) const {
    return DiscountApplicationsDao::maxIndexForOrder(executor, orderId);
}

std::int64_t PrimaryDiscountApplicationsDataProvider::insertApplication(
    db::Executor& executor, const db::DiscountApplicationsCompanion& record) const {
    return DiscountApplicationsDao::insertApplication(executor, record);
}

void PrimaryDiscountApplicationsDataProvider::upsertMultiple(db::Executor& executor,
                                                             const std::vector<db::DiscountApplication>& rows) const {
    DiscountApplicationsDao::upsertMultiple(executor, rows);
}

std::int64_t PrimaryDiscountApplicationsDataProvider::updateValueAndTitle(
    db::Executor& executor, const std::optional<DiscountAttribution>& attribution, const std::string& id,
    const std::optional<std::string>& title, std::int64_t totalAllocatedAmount, std::int64_t value) const {
    return writeValueAndTitle<DiscountApplicationsDao>(executor, *_clock, attribution, id, title, totalAllocatedAmount,
                                                       value);
}

std::int64_t PrimaryDiscountApplicationsDataProvider::updateTotalAllocatedAmount(db::Executor& executor,
                                                                                 const std::string& id,
                                                                                 std::int64_t amount) const {
    return DiscountApplicationsDao::updateTotalAllocatedAmount(executor, *_clock, id, amount);
}

std::int64_t PrimaryDiscountApplicationsDataProvider::setApprover(db::Executor& executor,
                                                                  const std::string& approvedByUserId,
                                                                  const std::set<std::string>& ids) const {
    return DiscountApplicationsDao::setApprover(executor, *_clock, approvedByUserId, ids);
}

std::int64_t PrimaryDiscountApplicationsDataProvider::deleteById(db::Executor& executor, const std::string& id) const {
    return DiscountApplicationsDao::deleteById(executor, *_clock, id);
}

std::int64_t PrimaryDiscountApplicationsDataProvider::deleteByIds(db::Executor& executor,
                                                                  const std::vector<std::string>& ids) const {
    return DiscountApplicationsDao::deleteByIds(executor, *_clock, ids);
}

// ---- Primary: allocations ---------------------------------------------------------------

PrimaryDiscountAllocationsDataProvider::PrimaryDiscountAllocationsDataProvider(std::shared_ptr<const Clock> clock)
    : _clock(std::move(clock)) {}

std::vector<db::DiscountAllocation> PrimaryDiscountAllocationsDataProvider::getForApplicationIds(
    db::Executor& executor, const std::vector<std::string>& applicationIds) const {
    if (applicationIds.empty()) return {};
    return DiscountAllocationsDao::getForApplicationIds(executor, applicationIds);
}

std::vector<db::DiscountAllocation> PrimaryDiscountAllocationsDataProvider::getForApplication(
    db::Executor& executor, const std::string& applicationId) const {
    return DiscountAllocationsDao::getForApplication(executor, applicationId);
}

std::vector<db::DiscountAllocation> PrimaryDiscountAllocationsDataProvider::getForApplicationIdsWithTrashed(
    db::Executor& executor, const std::vector<std::string>& applicationIds) const {
    if (applicationIds.empty()) return {};
    return DiscountAllocationsDao::getForApplicationIdsWithTrashed(executor, applicationIds);
}

std::vector<db::DiscountAllocation> PrimaryDiscountAllocationsDataProvider::getForOrderable(
    db::Executor& executor, const std::string& orderableId) const {
    return DiscountAllocationsDao::getForOrderable(executor, orderableId);
}

std::vector<AllocationWithParentDto> PrimaryDiscountAllocationsDataProvider::getForOrderableWithParent(
    db::Executor& executor, const std::string& orderableId) const {
    return DiscountAllocationsDao::getForOrderableWithParent(executor, orderableId);
}

std::vector<AllocationWithParentDto> PrimaryDiscountAllocationsDataProvider::getForOrderWithParent(
    db::Executor& executor, const std::string& orderId) const {
    return DiscountAllocationsDao::getForOrderWithParent(executor, orderId);
}

std::int64_t PrimaryDiscountAllocationsDataProvider::sumBxgyForOrder(db::Executor& executor,
                                                                     const std::string& orderId) const {
    return DiscountAllocationsDao::sumBxgyForOrder(executor, orderId);
}

std::int64_t PrimaryDiscountAllocationsDataProvider::insertAllocation(
    db::Executor& executor, const db::DiscountAllocationsCompanion& record) const {
    return DiscountAllocationsDao::insertAllocation(executor, record);
}

void PrimaryDiscountAllocationsDataProvider::upsertMultiple(db::Executor& executor,
                                                            const std::vector<db::DiscountAllocation>& rows) const {
    DiscountAllocationsDao::upsertMultiple(executor, rows);
}

std::int64_t PrimaryDiscountAllocationsDataProvider::updateAmount(db::Executor& executor, const std::string& id,
                                                                  std::int64_t amount) const {
    return DiscountAllocationsDao::updateAmount(executor, *_clock, id, amount);
}

std::int64_t PrimaryDiscountAllocationsDataProvider::updateAllocatableId(db::Executor& executor, const std::string& id,
                                                                         const std::string& orderableId) const {
    return DiscountAllocationsDao::updateAllocatableId(executor, *_clock, id, orderableId);
}

std::int64_t PrimaryDiscountAllocationsDataProvider::deleteForApplication(db::Executor& executor,
                                                                          const std::string& applicationId) const {
    return DiscountAllocationsDao::deleteForApplication(executor, *_clock, applicationId);
}

std::int64_t PrimaryDiscountAllocationsDataProvider::deleteByIds(db::Executor& executor,
                                                                 const std::vector<std::string>& ids) const {
    return DiscountAllocationsDao::deleteByIds(executor, *_clock, ids);
}

// ---- Local: applications ----------------------------------------------------------------

LocalDiscountApplicationsDataProvider::LocalDiscountApplicationsDataProvider(std::shared_ptr<const Clock> clock)
    : _clock(std::move(clock)) {}

std::optional<db::DiscountApplication> LocalDiscountApplicationsDataProvider::getById(db::Executor& executor,
                                                                                      const std::string& id) const {
    return LocalSlaveDiscountApplicationsDao::getById(executor, id);
}

std::vector<db::DiscountApplication> LocalDiscountApplicationsDataProvider::getForOrder(
    db::Executor& executor, const std::string& orderId) const {
    return LocalSlaveDiscountApplicationsDao::getForOrder(executor, orderId);
}

std::vector<db::DiscountApplication> LocalDiscountApplicationsDataProvider::getForOrderWithTrashed(
    db::Executor& executor, const std::string& orderId) const {
    return LocalSlaveDiscountApplicationsDao::getForOrderWithTrashed(executor, orderId);
}

std::vector<db::DiscountApplication> LocalDiscountApplicationsDataProvider::getBxgyForOrder(
    db::Executor& executor, const std::string& orderId) const {
    return LocalSlaveDiscountApplicationsDao::getBxgyForOrder(executor, orderId);
}

std::vector<db::DiscountApplication> LocalDiscountApplicationsDataProvider::findByDiscountIdAndOrder(
    db::Executor& executor, std::int64_t discountId, const std::string& orderId) const {
    return LocalSlaveDiscountApplicationsDao::findByDiscountIdAndOrder(executor, discountId, orderId);
}

std::optional<db::DiscountApplication> LocalDiscountApplicationsDataProvider::findManualLineDiscountForOrderable(
    db::Executor& executor, const std::string& orderId, const std::string& orderableId) const {
    return LocalSlaveDiscountApplicationsDao::findManualLineDiscountForOrderable(executor, orderId, orderableId);
}

std::int64_t LocalDiscountApplicationsDataProvider::maxIndexForOrder(db::Executor& executor,
                                                                     const std::string& orderId) const {
    return LocalSlaveDiscountApplicationsDao::maxIndexForOrder(executor, orderId);
}

std::int64_t LocalDiscountApplicationsDataProvider::insertApplication(
    db::Executor& executor, const db::DiscountApplicationsCompanion& record) const {
    return LocalSlaveDiscountApplicationsDao::insertApplication(executor, record);
}

void LocalDiscountApplicationsDataProvider::upsertMultiple(db::Executor& executor,
                                                           const std::vector<db::DiscountApplication>& rows) const {
    LocalSlaveDiscountApplicationsDao::upsertMultiple(executor, rows);
}

std::int64_t LocalDiscountApplicationsDataProvider::updateValueAndTitle(
    db::Executor& executor, const std::optional<DiscountAttribution>& attribution, const std::string& id,
    const std::optional<std::string>& title, std::int64_t totalAllocatedAmount, std::int64_t value) const {
    return writeValueAndTitle<LocalSlaveDiscountApplicationsDao>(executor, *_clock, attribution, id, title,
                                                                 totalAllocatedAmount, value);
}

std::int64_t LocalDiscountApplicationsDataProvider::updateTotalAllocatedAmount(db::Executor& executor,
                                                                               const std::string& id,
                                                                               std::int64_t amount) const {
    return LocalSlaveDiscountApplicationsDao::updateTotalAllocatedAmount(executor, *_clock, id, amount);
}

std::int64_t LocalDiscountApplicationsDataProvider::setApprover(db::Executor& executor,
                                                                const std::string& approvedByUserId,
                                                                const std::set<std::string>& ids) const {
    return LocalSlaveDiscountApplicationsDao::setApprover(executor, *_clock, approvedByUserId, ids);
}

std::int64_t LocalDiscountApplicationsDataProvider::deleteById(db::Executor& executor, const std::string& id) const {
    return LocalSlaveDiscountApplicationsDao::deleteById(executor, *_clock, id);
}

std::int64_t LocalDiscountApplicationsDataProvider::deleteByIds(db::Executor& executor,
                                                                const std::vector<std::string>& ids) const {
    return LocalSlaveDiscountApplicationsDao::deleteByIds(executor, *_clock, ids);
}

// ---- Local: allocations -----------------------------------------------------------------

LocalDiscountAllocationsDataProvider::LocalDiscountAllocationsDataProvider(std::shared_ptr<const Clock> clock)
    : _clock(std::move(clock)) {}

std::vector<db::DiscountAllocation> LocalDiscountAllocationsDataProvider::getForApplication(
    db::Executor& executor, const std::string& applicationId) const {
    return LocalSlaveDiscountAllocationsDao::getForApplication(executor, applicationId);
}

std::vector<db::DiscountAllocation> LocalDiscountAllocationsDataProvider::getForApplicationIdsWithTrashed(
    db::Executor& executor, const std::vector<std::string>& applicationIds) const {
    if (applicationIds.empty()) return {};
    return LocalSlaveDiscountAllocationsDao::getForApplicationIdsWithTrashed(executor, applicationIds);
}

std::vector<db::DiscountAllocation> LocalDiscountAllocationsDataProvider::getForOrderable(
    db::Executor& executor, const std::string& orderableId) const {
    return LocalSlaveDiscountAllocationsDao::getForOrderable(executor, orderableId);
}

std::vector<AllocationWithParentDto> LocalDiscountAllocationsDataProvider::getForOrderableWithParent(
    db::Executor& executor, const std::string& orderableId) const {
    return LocalSlaveDiscountAllocationsDao::getForOrderableWithParent(executor, orderableId);
}

std::vector<AllocationWithParentDto> LocalDiscountAllocationsDataProvider::getForOrderWithParent(
    db::Executor& executor, const std::string& orderId) const {
    return LocalSlaveDiscountAllocationsDao::getForOrderWithParent(executor, orderId);
}

std::int64_t LocalDiscountAllocationsDataProvider::sumBxgyForOrder(db::Executor& executor,
                                                                   const std::string& orderId) const {
    return LocalSlaveDiscountAllocationsDao::sumBxgyForOrder(executor, orderId);
}

std::int64_t LocalDiscountAllocationsDataProvider::insertAllocation(
    db::Executor& executor, const db::DiscountAllocationsCompanion& record) const {
    return LocalSlaveDiscountAllocationsDao::insertAllocation(executor, record);
}

void LocalDiscountAllocationsDataProvider::upsertMultiple(db::Executor& executor,
                                                          const std::vector<db::DiscountAllocation>& rows) const {
    LocalSlaveDiscountAllocationsDao::upsertMultiple(executor, rows);
}

std::int64_t LocalDiscountAllocationsDataProvider::updateAmount(db::Executor& executor, const std::string& id,
                                                                std::int64_t amount) const {
    return LocalSlaveDiscountAllocationsDao::updateAmount(executor, *_clock, id, amount);
}

std::int64_t LocalDiscountAllocationsDataProvider::updateAllocatableId(db::Executor& executor, const std::string& id,
                                                                       const std::string& orderableId) const {
    return LocalSlaveDiscountAllocationsDao::updateAllocatableId(executor, *_clock, id, orderableId);
}

std::int64_t LocalDiscountAllocationsDataProvider::deleteForApplication(db::Executor& executor,
                                                                        const std::string& applicationId) const {
    return LocalSlaveDiscountAllocationsDao::deleteForApplication(executor, *_clock, applicationId);
}

std::int64_t LocalDiscountAllocationsDataProvider::deleteByIds(db::Executor& executor,
                                                               const std::vector<std::string>& ids) const {
    return LocalSlaveDiscountAllocationsDao::deleteByIds(executor, *_clock, ids);
}

// ---- the choosers -----------------------------------------------------------------------

DynamicDiscountApplicationsDataProvider::DynamicDiscountApplicationsDataProvider(
    std::shared_ptr<const DeviceRoleState> roleState, std::shared_ptr<DiscountApplicationsDataProvider> local,
    std::shared_ptr<DiscountApplicationsDataProvider> primary)
    : _roleState(std::move(roleState)), _local(std::move(local)), _primary(std::move(primary)) {}

std::shared_ptr<DiscountApplicationsDataProvider> DynamicDiscountApplicationsDataProvider::getProvider() const {
    const auto satellite = tillIsSatellite(*_roleState);
    if (!satellite) throw std::logic_error(kRoleUnknown);
    return *satellite ? _local : _primary;
}

DynamicDiscountAllocationsDataProvider::DynamicDiscountAllocationsDataProvider(
    std::shared_ptr<const DeviceRoleState> roleState, std::shared_ptr<DiscountAllocationsDataProvider> local,
    std::shared_ptr<DiscountAllocationsDataProvider> primary)
    : _roleState(std::move(roleState)), _local(std::move(local)), _primary(std::move(primary)) {}

std::shared_ptr<DiscountAllocationsDataProvider> DynamicDiscountAllocationsDataProvider::getProvider() const {
    const auto satellite = tillIsSatellite(*_roleState);
    if (!satellite) throw std::logic_error(kRoleUnknown);
    return *satellite ? _local : _primary;
}

}  // namespace brelo::ordering
