#pragma once

// Fee lines and production-message lines under an order line (or, for a message, on the
// order itself). Each use case is made per request and keeps nothing between calls.

#include "app/database/generated/enums.h"
#include "app/features/ordering/data/child_lines/fee_repository_imp.h"
#include "app/features/ordering/data/child_lines/production_message_repository.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/kernel/vat_rate.h"

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class DeviceRoleState;
class VatCacheState;
}  // namespace brelo

namespace brelo::ordering {

namespace order_lines {
class OrderableRepository;
}
class FeeRepository;
class PersistOrderTotalsUseCase;
class UpsertOrderUseCase;
struct CalculateVatUseCase;
struct OrderWithDetails;

// Keeps a variant line's fee lines in step with the variant's catalogue fees.
class SyncVariantFeesUseCase {
public:
    SyncVariantFeesUseCase(std::shared_ptr<FeeRepository> fees, std::shared_ptr<VatCacheState> vatRates,
                           std::shared_ptr<const CalculateVatUseCase> vat);
    // One fee line per fee, totals from `quantity` (charged per measure under a measured
    // parent), written in one batch.
    QCoro::Task<void> call(FeeLineQuantity quantity, bool isRefund, std::string orderId, std::string parentOrderableId,
                           std::int64_t variantId) const;

    // The same write inside a caller's job: `prepare` reads the fees and rates (GUI thread),
    // `runIn` writes the batch on the job's executor.
    struct Prepared {
        std::vector<FeeInsertData> records;
        FeeBatchTarget target;
    };
    QCoro::Task<Prepared> prepare(FeeLineQuantity quantity, bool isRefund, std::string orderId,
                                  std::string parentOrderableId, std::int64_t variantId) const;
    static void runIn(db::Executor& executor, const OrderableDataProvider& lines, const Prepared& prepared,
                      std::int64_t posDeviceId);
    // The fee lines read and priced inside the caller's job, with the rates as they stood.
    static Prepared prepareIn(db::Executor& executor, const VatCacheState& vats, const CalculateVatUseCase& vat,
                              const FeeLineQuantity& quantity, bool isRefund, std::string orderId,
                              std::string parentOrderableId, std::int64_t variantId);

private:
    static Prepared recordsFor(const std::vector<catalogue::FeesModel>& fees,
                               const std::function<std::optional<VatModel>(std::int64_t)>& rateOf,
                               const CalculateVatUseCase& vat, const FeeLineQuantity& quantity, bool isRefund,
                               std::string orderId, std::string parentOrderableId);

    std::shared_ptr<FeeRepository> _fees;
    std::shared_ptr<VatCacheState> _vatRates;
    std::shared_ptr<const CalculateVatUseCase> _vat;
};

// Deletes everything under a line, deepest first, and answers the removed ids (each child's
// descendants before the child). The line itself stays.
class RemoveFeesForOrderableUseCase {
public:
    RemoveFeesForOrderableUseCase(std::shared_ptr<FeeRepository> fees,
                                  std::shared_ptr<order_lines::OrderableRepository> lines);
    QCoro::Task<std::vector<std::string>> call(std::string orderableId) const;
    // The same inside the caller's job: every descendant deleted, deepest first; answers their
    // ids in that order.
    static std::vector<std::string> callIn(db::Executor& executor, const OrderableDataProvider& lines,
                                           const std::string& orderableId);

private:
    std::shared_ptr<FeeRepository> _fees;
    std::shared_ptr<order_lines::OrderableRepository> _lines;
};

// A production message on the order itself: the order row when the sale has none yet, the
// message line stamped with this till's device and the order's totals, as one transaction. The
// same message twice on an order throws DuplicateProductionMessageException before anything is
// written.
class AddProductionMessageUseCase {
public:
    AddProductionMessageUseCase(std::shared_ptr<order_lines::OrderableRepository> lines,
                                std::shared_ptr<PersistOrderTotalsUseCase> persistTotals,
                                std::shared_ptr<UpsertOrderUseCase> upsertOrder,
                                std::shared_ptr<const ProductionMessageRepository> messages,
                                std::shared_ptr<const DeviceRoleState> roleState);
    QCoro::Task<bool> call(std::string orderId, OrderWithDetails sale, std::string shownName,
                           std::string productionMessageId) const;

private:
    std::shared_ptr<order_lines::OrderableRepository> _lines;
    std::shared_ptr<PersistOrderTotalsUseCase> _persistTotals;
    std::shared_ptr<UpsertOrderUseCase> _upsertOrder;
    std::shared_ptr<const ProductionMessageRepository> _messages;
    std::shared_ptr<const DeviceRoleState> _roleState;
};

// The messages of a line just written, one line each (no duplicate check).
class SyncProductionMessagesUseCase {
public:
    explicit SyncProductionMessagesUseCase(std::shared_ptr<order_lines::OrderableRepository> lines);
    QCoro::Task<void> call(std::optional<db::CurrencyEnum> currency, std::string orderId,
                           std::string parentOrderableId, std::vector<ProductionMessageModel> messages) const;
    // The same lines written inside a caller's job, on its executor.
    static void callIn(db::Executor& executor, const OrderableDataProvider& lines, std::int64_t posDeviceId,
                       std::optional<db::CurrencyEnum> currency, const std::string& orderId,
                       const std::string& parentOrderableId, const std::vector<ProductionMessageModel>& messages);

private:
    std::shared_ptr<order_lines::OrderableRepository> _lines;
};

// The messages of an edited line brought to `wantedIds`: message lines not wanted any more are
// deleted, wanted ones already there are left untouched, the others are added in the given
// order.
class SyncOrderableProductionMessagesUseCase {
public:
    SyncOrderableProductionMessagesUseCase(std::shared_ptr<order_lines::OrderableRepository> lines,
                                           std::shared_ptr<const ProductionMessageRepository> messages);
    QCoro::Task<void> call(std::optional<db::CurrencyEnum> currency, std::string orderId,
                           std::string parentOrderableId, std::vector<std::string> wantedIds) const;

private:
    std::shared_ptr<order_lines::OrderableRepository> _lines;
    std::shared_ptr<const ProductionMessageRepository> _messages;
};

}  // namespace brelo::ordering
