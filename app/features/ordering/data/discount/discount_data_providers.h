#pragma once

// Every read and write of discount applications and allocations goes through these
// providers: "Primary" over the till's own tables (master and standalone tills), "Local" over
// a satellite till's replica tables. The Dynamic choosers pick one by the till's role, asked
// on the GUI thread immediately before each job is sent; the job itself is handed the chosen
// provider, never a chooser.
//
// The operations are synchronous and take the executor of the job they run in, so a caller's
// transaction body can run several of them together. The discountable type is always
// "order" and the allocatable type "orderable"; the queries hold those values. A provider
// keeps nothing but the clock that stamps its soft deletes and updates.

#include "app/database/executor.h"
#include "app/database/generated/tables_pricing.h"
#include "app/features/ordering/domain/discount/discount_entities.h"
#include "app/features/pricing_storage/domain/allocation_with_parent_dto.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brelo {
class Clock;
class DeviceRoleState;
}  // namespace brelo

namespace brelo::ordering {

using pricing_storage::AllocationWithParentDto;

class DiscountApplicationsDataProvider {
public:
    virtual ~DiscountApplicationsDataProvider() = default;

    // The live application, or none.
    virtual std::optional<db::DiscountApplication> getById(db::Executor& executor, const std::string& id) const = 0;
    // The order's live applications.
    virtual std::vector<db::DiscountApplication> getForOrder(db::Executor& executor,
                                                             const std::string& orderId) const = 0;
    // All of the order's applications, deleted ones included.
    virtual std::vector<db::DiscountApplication> getForOrderWithTrashed(db::Executor& executor,
                                                                        const std::string& orderId) const = 0;
    // The order's live "BUY_X_GET_Y" applications.
    virtual std::vector<db::DiscountApplication> getBxgyForOrder(db::Executor& executor,
                                                                 const std::string& orderId) const = 0;
    // The order's live applications of the catalogue discount.
    virtual std::vector<db::DiscountApplication> findByDiscountIdAndOrder(db::Executor& executor,
                                                                          std::int64_t discountId,
                                                                          const std::string& orderId) const = 0;
    // The line's manual line discount, or none; more than one matching application and
    // allocation throws db::daos::TooManyRowsException.
    virtual std::optional<db::DiscountApplication> findManualLineDiscountForOrderable(
        db::Executor& executor, const std::string& orderId, const std::string& orderableId) const = 0;
    // The highest index among the live allocations of the order's live applications; -1 when
    // there is none.
    virtual std::int64_t maxIndexForOrder(db::Executor& executor, const std::string& orderId) const = 0;

    // Answers the row number.
    virtual std::int64_t insertApplication(db::Executor& executor,
                                           const db::DiscountApplicationsCompanion& record) const = 0;
    // Each row inserted or replacing the row of its id, in one batch; an empty list does nothing.
    virtual void upsertMultiple(db::Executor& executor, const std::vector<db::DiscountApplication>& rows) const = 0;
    // `title`, `value`, `total_allocated_amount` and `updated_at`; with an attribution also
    // both user columns (an absent approver clears its column), without one neither. Answers
    // the rows changed.
    virtual std::int64_t updateValueAndTitle(db::Executor& executor,
                                             const std::optional<DiscountAttribution>& attribution,
                                             const std::string& id, const std::optional<std::string>& title,
                                             std::int64_t totalAllocatedAmount, std::int64_t value) const = 0;
    virtual std::int64_t updateTotalAllocatedAmount(db::Executor& executor, const std::string& id,
                                                    std::int64_t amount) const = 0;
    // An empty set answers 0 without a statement.
    virtual std::int64_t setApprover(db::Executor& executor, const std::string& approvedByUserId,
                                     const std::set<std::string>& ids) const = 0;
    // Soft delete (also of a row deleted before).
    virtual std::int64_t deleteById(db::Executor& executor, const std::string& id) const = 0;
    // An empty list answers 0 without a statement.
    virtual std::int64_t deleteByIds(db::Executor& executor, const std::vector<std::string>& ids) const = 0;
};

class DiscountAllocationsDataProvider {
public:
    virtual ~DiscountAllocationsDataProvider() = default;

    // The application's live allocations.
    virtual std::vector<db::DiscountAllocation> getForApplication(db::Executor& executor,
                                                                  const std::string& applicationId) const = 0;
    // All allocations of the applications, deleted ones included; an empty list gives an
    // empty result.
    virtual std::vector<db::DiscountAllocation> getForApplicationIdsWithTrashed(
        db::Executor& executor, const std::vector<std::string>& applicationIds) const = 0;
    // The line's live allocations, whatever the state of their applications.
    virtual std::vector<db::DiscountAllocation> getForOrderable(db::Executor& executor,
                                                                const std::string& orderableId) const = 0;
    // The line's live allocations whose application is live, with the application's facts.
    virtual std::vector<AllocationWithParentDto> getForOrderableWithParent(db::Executor& executor,
                                                                           const std::string& orderableId) const = 0;
    // The live line allocations of the order's live applications.
    virtual std::vector<AllocationWithParentDto> getForOrderWithParent(db::Executor& executor,
                                                                       const std::string& orderId) const = 0;
    // What the order's live "BUY_X_GET_Y" applications allocate; 0 when nothing.
    virtual std::int64_t sumBxgyForOrder(db::Executor& executor, const std::string& orderId) const = 0;

    // Answers the row number.
    virtual std::int64_t insertAllocation(db::Executor& executor,
                                          const db::DiscountAllocationsCompanion& record) const = 0;
    // An empty list does nothing.
    virtual void upsertMultiple(db::Executor& executor, const std::vector<db::DiscountAllocation>& rows) const = 0;
    virtual std::int64_t updateAmount(db::Executor& executor, const std::string& id, std::int64_t amount) const = 0;
    // Moves the allocation to another line.
    virtual std::int64_t updateAllocatableId(db::Executor& executor, const std::string& id,
                                             const std::string& orderableId) const = 0;
    // Soft-deletes every allocation of the application (deleted ones get the new time too).
    virtual std::int64_t deleteForApplication(db::Executor& executor, const std::string& applicationId) const = 0;
    // An empty list answers 0 without a statement.
    virtual std::int64_t deleteByIds(db::Executor& executor, const std::vector<std::string>& ids) const = 0;
};

// ---- the till's own tables ------------------------------------------------------------

class PrimaryDiscountApplicationsDataProvider final : public DiscountApplicationsDataProvider {
public:
    explicit PrimaryDiscountApplicationsDataProvider(std::shared_ptr<const Clock> clock);

    // The live applications of the orders; an empty list answers an empty list without a
    // statement. (The replica has no such read.)
    std::vector<db::DiscountApplication> getForOrderIds(db::Executor& executor,
                                                        const std::vector<std::string>& orderIds) const;

    std::optional<db::DiscountApplication> getById(db::Executor& executor, const std::string& id) const override;
    std::vector<db::DiscountApplication> getForOrder(db::Executor& executor, const std::string& orderId) const override;
    std::vector<db::DiscountApplication> getForOrderWithTrashed(db::Executor& executor,
                                                                const std::string& orderId) const override;
    std::vector<db::DiscountApplication> getBxgyForOrder(db::Executor& executor,
                                                         const std::string& orderId) const override;
    std::vector<db::DiscountApplication> findByDiscountIdAndOrder(db::Executor& executor, std::int64_t discountId,
                                                                  const std::string& orderId) const override;
    std::optional<db::DiscountApplication> findManualLineDiscountForOrderable(
        db::Executor& executor, const std::string& orderId, const std::string& orderableId) const override;
    std::int64_t maxIndexForOrder(db::Executor& executor, const std::string& orderId) const override;
    std::int64_t insertApplication(db::Executor& executor,
                                   const db::DiscountApplicationsCompanion& record) const override;
    void upsertMultiple(db::Executor& executor, const std::vector<db::DiscountApplication>& rows) const override;
    std::int64_t updateValueAndTitle(db::Executor& executor, const std::optional<DiscountAttribution>& attribution,
                                     const std::string& id, const std::optional<std::string>& title,
                                     std::int64_t totalAllocatedAmount, std::int64_t value) const override;
    std::int64_t updateTotalAllocatedAmount(db::Executor& executor, const std::string& id,
                                            std::int64_t amount) const override;
    std::int64_t setApprover(db::Executor& executor, const std::string& approvedByUserId,
                             const std::set<std::string>& ids) const override;
    std::int64_t deleteById(db::Executor& executor, const std::string& id) const override;
    std::int64_t deleteByIds(db::Executor& executor, const std::vector<std::string>& ids) const override;

private:
    std::shared_ptr<const Clock> _clock;
};

class PrimaryDiscountAllocationsDataProvider final : public DiscountAllocationsDataProvider {
public:
    explicit PrimaryDiscountAllocationsDataProvider(std::shared_ptr<const Clock> clock);

    // The live allocations of the applications; an empty list answers an empty list without
    // a statement. (The replica has no such read.)
    std::vector<db::DiscountAllocation> getForApplicationIds(db::Executor& executor,
                                                             const std::vector<std::string>& applicationIds) const;

    std::vector<db::DiscountAllocation> getForApplication(db::Executor& executor,
                                                          const std::string& applicationId) const override;
    std::vector<db::DiscountAllocation> getForApplicationIdsWithTrashed(
        db::Executor& executor, const std::vector<std::string>& applicationIds) const override;
    std::vector<db::DiscountAllocation> getForOrderable(db::Executor& executor,
                                                        const std::string& orderableId) const override;
    std::vector<AllocationWithParentDto> getForOrderableWithParent(db::Executor& executor,
                                                                   const std::string& orderableId) const override;
    std::vector<AllocationWithParentDto> getForOrderWithParent(db::Executor& executor,
                                                               const std::string& orderId) const override;
    std::int64_t sumBxgyForOrder(db::Executor& executor, const std::string& orderId) const override;
    std::int64_t insertAllocation(db::Executor& executor,
                                  const db::DiscountAllocationsCompanion& record) const override;
    void upsertMultiple(db::Executor& executor, const std::vector<db::DiscountAllocation>& rows) const override;
    std::int64_t updateAmount(db::Executor& executor, const std::string& id, std::int64_t amount) const override;
    std::int64_t updateAllocatableId(db::Executor& executor, const std::string& id,
                                     const std::string& orderableId) const override;
    std::int64_t deleteForApplication(db::Executor& executor, const std::string& applicationId) const override;
    std::int64_t deleteByIds(db::Executor& executor, const std::vector<std::string>& ids) const override;

private:
    std::shared_ptr<const Clock> _clock;
};

// ---- the satellite's replica tables ----------------------------------------------------

class LocalDiscountApplicationsDataProvider final : public DiscountApplicationsDataProvider {
public:
    explicit LocalDiscountApplicationsDataProvider(std::shared_ptr<const Clock> clock);

    std::optional<db::DiscountApplication> getById(db::Executor& executor, const std::string& id) const override;
    std::vector<db::DiscountApplication> getForOrder(db::Executor& executor, const std::string& orderId) const override;
    std::vector<db::DiscountApplication> getForOrderWithTrashed(db::Executor& executor,
                                                                const std::string& orderId) const override;
    std::vector<db::DiscountApplication> getBxgyForOrder(db::Executor& executor,
                                                         const std::string& orderId) const override;
    std::vector<db::DiscountApplication> findByDiscountIdAndOrder(db::Executor& executor, std::int64_t discountId,
                                                                  const std::string& orderId) const override;
    std::optional<db::DiscountApplication> findManualLineDiscountForOrderable(
        db::Executor& executor, const std::string& orderId, const std::string& orderableId) const override;
    std::int64_t maxIndexForOrder(db::Executor& executor, const std::string& orderId) const override;
    std::int64_t insertApplication(db::Executor& executor,
                                   const db::DiscountApplicationsCompanion& record) const override;
    void upsertMultiple(db::Executor& executor, const std::vector<db::DiscountApplication>& rows) const override;
    std::int64_t updateValueAndTitle(db::Executor& executor, const std::optional<DiscountAttribution>& attribution,
                                     const std::string& id, const std::optional<std::string>& title,
                                     std::int64_t totalAllocatedAmount, std::int64_t value) const override;
    std::int64_t updateTotalAllocatedAmount(db::Executor& executor, const std::string& id,
                                            std::int64_t amount) const override;
    std::int64_t setApprover(db::Executor& executor, const std::string& approvedByUserId,
                             const std::set<std::string>& ids) const override;
    std::int64_t deleteById(db::Executor& executor, const std::string& id) const override;
    std::int64_t deleteByIds(db::Executor& executor, const std::vector<std::string>& ids) const override;

private:
    std::shared_ptr<const Clock> _clock;
};

class LocalDiscountAllocationsDataProvider final : public DiscountAllocationsDataProvider {
public:
    explicit LocalDiscountAllocationsDataProvider(std::shared_ptr<const Clock> clock);

    std::vector<db::DiscountAllocation> getForApplication(db::Executor& executor,
                                                          const std::string& applicationId) const override;
    std::vector<db::DiscountAllocation> getForApplicationIdsWithTrashed(
        db::Executor& executor, const std::vector<std::string>& applicationIds) const override;
    std::vector<db::DiscountAllocation> getForOrderable(db::Executor& executor,
                                                        const std::string& orderableId) const override;
    std::vector<AllocationWithParentDto> getForOrderableWithParent(db::Executor& executor,
                                                                   const std::string& orderableId) const override;
    std::vector<AllocationWithParentDto> getForOrderWithParent(db::Executor& executor,
                                                               const std::string& orderId) const override;
    std::int64_t sumBxgyForOrder(db::Executor& executor, const std::string& orderId) const override;
    std::int64_t insertAllocation(db::Executor& executor,
                                  const db::DiscountAllocationsCompanion& record) const override;
    void upsertMultiple(db::Executor& executor, const std::vector<db::DiscountAllocation>& rows) const override;
    std::int64_t updateAmount(db::Executor& executor, const std::string& id, std::int64_t amount) const override;
    std::int64_t updateAllocatableId(db::Executor& executor, const std::string& id,
                                     const std::string& orderableId) const override;
    std::int64_t deleteForApplication(db::Executor& executor, const std::string& applicationId) const override;
    std::int64_t deleteByIds(db::Executor& executor, const std::vector<std::string>& ids) const override;

private:
    std::shared_ptr<const Clock> _clock;
};

// ---- the choosers ---------------------------------------------------------------------

// "Local" on a satellite ("slave") till, "Primary" on a master or standalone one, asked at
// every call and never kept. Before DeviceRoleState is initialised getProvider() throws
// std::logic_error with kRoleUnknown and nothing is read or written.
class DynamicDiscountApplicationsDataProvider {
public:
    static constexpr const char* kRoleUnknown =
        "DynamicDiscountApplicationsDataProvider used before DeviceRoleState.init() — discount writes have no role "
        "yet.";

    DynamicDiscountApplicationsDataProvider(std::shared_ptr<const DeviceRoleState> roleState,
                                            std::shared_ptr<DiscountApplicationsDataProvider> local,
                                            std::shared_ptr<DiscountApplicationsDataProvider> primary);

    std::shared_ptr<DiscountApplicationsDataProvider> getProvider() const;
    std::shared_ptr<DiscountApplicationsDataProvider> current() const { return getProvider(); }

private:
    std::shared_ptr<const DeviceRoleState> _roleState;
    std::shared_ptr<DiscountApplicationsDataProvider> _local;
    std::shared_ptr<DiscountApplicationsDataProvider> _primary;
};

class DynamicDiscountAllocationsDataProvider {
public:
    static constexpr const char* kRoleUnknown =
        "DynamicDiscountAllocationsDataProvider used before DeviceRoleState.init() — discount writes have no role yet.";

    DynamicDiscountAllocationsDataProvider(std::shared_ptr<const DeviceRoleState> roleState,
                                           std::shared_ptr<DiscountAllocationsDataProvider> local,
                                           std::shared_ptr<DiscountAllocationsDataProvider> primary);

    std::shared_ptr<DiscountAllocationsDataProvider> getProvider() const;
    std::shared_ptr<DiscountAllocationsDataProvider> current() const { return getProvider(); }

private:
    std::shared_ptr<const DeviceRoleState> _roleState;
    std::shared_ptr<DiscountAllocationsDataProvider> _local;
    std::shared_ptr<DiscountAllocationsDataProvider> _primary;
};

// Whether the till is a satellite, or none while DeviceRoleState is not initialised.
std::optional<bool> tillIsSatellite(const DeviceRoleState& roleState);

}  // namespace brelo::ordering
