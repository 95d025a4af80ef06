#include "app/features/ordering/data/order_discounts/add_discount_use_case.h"

#include "app/data/database_module.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/discount/discount_applications_writer.h"
#include "app/features/ordering/data/discount/legacy_discount_dual_writer.h"
#include "app/features/ordering/data/split_merge/split_merge_store.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_math.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_discounts/order_discount_rules.h"
#include "app/features/ordering/domain/repositories/discount_repository.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/repositories/product_repository.h"
#include "app/features/ordering/domain/repositories/transaction_orderable_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/features/pricing_storage/data/discounts_dao.h"
#include "app/kernel/money.h"
#include "app/utils/ulid.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace brelo::ordering {

using db::DiscountTypeEnum;
using db::OrderableTypeEnum;

namespace {

bool addListHas(const std::vector<std::int64_t>& ids, std::int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::vector<std::string> addLiveLineIds(const std::vector<OrderableModel>& lines) {
    std::vector<std::string> ids;
    for (const auto& line : lines) {
        if (!line.deletedAt && line.id) ids.push_back(*line.id);
    }
    return ids;
}

// The marker of a predefined discount on an order: a discount line without amounts.
OrderableModel addMarkerLineOf(std::int64_t discountId, const std::string& orderId, std::int64_t quantity,
                               std::int64_t posDeviceId) {
    OrderableModel line;
    line.id = ulidToUuid(newUlid());
    line.orderId = orderId;
    line.orderableType = OrderableTypeEnum::discount;
    line.orderableId = std::to_string(discountId);
    line.quantity = quantity;
    line.unitCurrency = db::CurrencyEnum::euro;
    line.totalCurrency = db::CurrencyEnum::euro;
    line.unitPrice = 0;
    line.discountAmount = 0;
    line.totalAmount = 0;
    line.discountedUnitPrice = 0;
    line.undiscountedTotal = 0;
    line.discountTotal = 0;
    line.isRefund = 0;
    line.posDeviceId = posDeviceId;
    return line;
}

std::optional<std::int64_t> markerDiscountId(const OrderableModel& line) {
    if (line.discountId) return line.discountId;
    return lineCatalogueId(line);
}

}  // namespace

// ---- legacy percentage columns

ApplyPercentageDiscountToEligibleOrderablesUseCase::ApplyPercentageDiscountToEligibleOrderablesUseCase(
    std::shared_ptr<DiscountExclusionPolicy> exclusions, std::shared_ptr<TransactionOrderableRepository> payments,
    std::shared_ptr<const CalculateDiscountUseCase> discount, std::shared_ptr<const CalculateVatUseCase> vat,
    std::shared_ptr<const UpdateChildOrderablesUseCase> children)
    : _exclusions(std::move(exclusions)),
      _payments(std::move(payments)),
      _discount(std::move(discount)),
      _vat(std::move(vat)),
      _children(std::move(children)) {}

void ApplyPercentageDiscountToEligibleOrderablesUseCase::checkPercentage(std::int64_t basisPoints) {
    if (basisPoints < 0 || basisPoints > 10000) {
        throw std::invalid_argument("Invalid argument (percentage): Must be between 0 and 10000 (basis points).: " +
                                    std::to_string(basisPoints));
    }
}

QCoro::Task<ApplyPercentageDiscountToEligibleOrderablesUseCase::Prepared>
ApplyPercentageDiscountToEligibleOrderablesUseCase::prepare(std::vector<OrderableModel> lines) const {
    Prepared prepared;
    prepared.scope = _children->scope();
    auto exclusions = _exclusions->exclusions();
    prepared.exclusions = co_await std::move(exclusions);
    auto ids = addLiveLineIds(lines);
    if (!ids.empty()) {
        auto paid = _payments->getPaidOrderableIds(std::move(ids));
        prepared.paidLineIds = co_await std::move(paid);
    }
    co_return prepared;
}

void ApplyPercentageDiscountToEligibleOrderablesUseCase::runIn(
    db::Executor& executor, const Prepared& prepared, const pricing_storage::DiscountEligibilityResult& eligibility,
    const OrderDiscountLineFilter::Predicate& lineFilter, const std::vector<OrderableModel>& lines,
    std::int64_t basisPoints) const {
    checkPercentage(basisPoints);
    const std::int64_t percent = wholePercentOf(basisPoints);
    const auto& store = *prepared.scope.lines;
    for (const auto& line : lines) {
        const bool variant = line.orderableType == OrderableTypeEnum::variant;
        if (!variant && line.orderableType != OrderableTypeEnum::menuItem) continue;
        if (!line.id || line.deletedAt || line.isRefund.value_or(0) == 1 || line.parentOrderableId) continue;
        if (DiscountExclusionPolicy::isExcluded(line, prepared.exclusions)) continue;
        if (line.discountType == DiscountTypeEnum::buyXGetY || line.discountType == DiscountTypeEnum::freeItems) continue;
        if (lineFilter && !lineFilter(line)) continue;
        const auto catalogueId = lineCatalogueId(line);
        if (!catalogueId || !addListHas(variant ? eligibility.variantIds : eligibility.menuItemIds, *catalogueId)) {
            continue;
        }
        if (prepared.paidLineIds.contains(*line.id)) continue;
        if (!line.quantity || !line.totalAmount || !line.vatAmount || (!line.unitPrice && !line.originalUnitPrice)) {
            continue;
        }
        const std::int64_t unit = line.unitPrice.value_or(line.originalUnitPrice.value_or(0));
        const std::int64_t original = line.originalUnitPrice.value_or(unit);
        std::int64_t divisor = 1;
        if (line.quantityUnitId) {
            const auto found = prepared.scope.unitFactors.find(*line.quantityUnitId);
            if (found != prepared.scope.unitFactors.end() && found->second > 0) divisor = found->second;
        }
        DiscountEntity entity;
        entity.quantity = *line.quantity;
        entity.originalUnitPrice = Money::fromInt(original);
        entity.quantityDivisor = divisor;
        entity.unitPrice = Money::fromInt(unit);
        entity.discountPercentage = percent;
        const CalculatedDiscountEntity priced = _discount->call(entity);
        const std::int64_t total = priced.discountedTotalPrice.toCents();
        const std::int64_t vat = catalogueId ? prepared.scope.vatOf(*_vat, line.vatId, total) : 0;

        OrderableUpdate update;
        update.id = *line.id;
        update.quantity = *line.quantity;
        update.totalAmount = total;
        update.vatAmount = vat;
        update.isRefund = false;
        update.unitPrice = unit;
        update.originalUnitPrice = original;
        update.discountAmount = percent;
        update.discountPrecision = 2;
        update.discountType = DiscountTypeEnum::percentage;
        update.discountedUnitPrice = priced.discountedUnitPrice.toCents();
        update.undiscountedTotal = DiscountMath::roundedShare(*line.quantity, unit, divisor);
        update.note = line.notes;
        store.updateOrderable(executor, update);
        _children->call(executor, prepared.scope, *line.id, *line.quantity, false, line,
                        ChildDiscount{percent, DiscountTypeEnum::percentage, false});
    }
}

QCoro::Task<void> ApplyPercentageDiscountToEligibleOrderablesUseCase::call(
    pricing_storage::DiscountEligibilityResult eligibility, OrderDiscountLineFilter::Predicate lineFilter,
    std::vector<OrderableModel> lines, std::int64_t basisPoints) const {
    checkPercentage(basisPoints);
    auto preparing = prepare(lines);
    Prepared prepared = co_await std::move(preparing);
    std::shared_ptr<const OrderableDataProvider> store = prepared.scope.lines;
    auto job = store->runInTransaction(
        [](db::Executor& executor, const ApplyPercentageDiscountToEligibleOrderablesUseCase* self, const Prepared& held,
           const pricing_storage::DiscountEligibilityResult& eligible, const OrderDiscountLineFilter::Predicate& filter,
           const std::vector<OrderableModel>& rows,
           std::int64_t points) { self->runIn(executor, held, eligible, filter, rows, points); },
        this, std::move(prepared), std::move(eligibility), std::move(lineFilter), std::move(lines), basisPoints);
    co_await std::move(job);
}

// ---- combination check

CheckDiscountCombinationBeforeAddingUseCase::CheckDiscountCombinationBeforeAddingUseCase(
    std::shared_ptr<DiscountRepository> discounts, ClearSource clear)
    : _discounts(std::move(discounts)), _clear(std::move(clear)) {}

QCoro::Task<bool> CheckDiscountCombinationBeforeAddingUseCase::combines(std::int64_t existingId, bool addingBlock,
                                                                       std::int64_t discountId) const {
    try {
        if (addingBlock) {
            auto reading = _discounts->getDiscountById(existingId);
            const auto existing = co_await std::move(reading);
            if (existing && isBlockDiscount(*existing)) co_return true;
        }
        auto checking = _discounts->canCombineDiscounts(existingId, discountId);
        co_return co_await std::move(checking);
    } catch (...) {
        co_return true;
    }
}

QCoro::Task<std::shared_ptr<const DiscountRemovalJob>> CheckDiscountCombinationBeforeAddingUseCase::clearingFor(
    std::vector<OrderableModel> lines, bool addingBlock, std::int64_t discountId) const {
    for (const auto& line : lines) {
        if (line.orderableType != OrderableTypeEnum::discount) continue;
        const auto existingId = markerDiscountId(line);
        if (!existingId) continue;
        auto checking = combines(*existingId, addingBlock, discountId);
        if (co_await std::move(checking)) continue;
        co_return _clear()->prepare();
    }
    co_return std::shared_ptr<const DiscountRemovalJob>();
}

std::vector<OrderableModel> CheckDiscountCombinationBeforeAddingUseCase::clearIn(db::Executor& executor,
                                                                                 const DiscountRemovalJob& clearing,
                                                                                 const OrderableDataProvider& lines,
                                                                                 const std::string& orderId) {
    ClearDiscountsForOrderUseCase::clearIn(executor, clearing, orderId, /*includeCustomOrderDiscount=*/false);
    return lines.getOrderablesByOrderId(executor, orderId, false);
}

// ---- the add

AddDiscountUseCase::AddDiscountUseCase(Collaborators collaborators) : _c(std::move(collaborators)) {}

QCoro::Task<OrderWithDetails> AddDiscountUseCase::call(std::optional<std::int64_t> discountId, std::string orderId,
                                                       OrderWithDetails order, std::int64_t quantity,
                                                       std::optional<DiscountAttribution> attribution,
                                                       std::optional<pricing_storage::DiscountModel> customDiscount,
                                                       bool requireApplied) {
    if (orderId.empty()) throw std::invalid_argument(kEmptyOrderId);
    if (quantity < 0) throw std::invalid_argument(kNegativeQuantity);

    auto readingRow = _c.orders->getOrderById(orderId);
    const auto row = co_await std::move(readingRow);
    if (!row) {
        auto upserting = _c.upsertOrder->call(orderId, UpsertOrderParams{.orderWithDetails = order});
        co_await std::move(upserting);
    }

    const bool isCustom = customDiscount.has_value();
    std::optional<pricing_storage::DiscountModel> found = customDiscount;
    if (!isCustom && discountId) {
        auto reading = _c.discounts->getDiscountById(*discountId);
        found = co_await std::move(reading);
    }
    if (!found) throw std::runtime_error(kNotFound);
    const pricing_storage::DiscountModel discount = std::move(*found);
    const bool block = isBlockDiscount(discount);
    const bool writesPercentage =
        discount.type == DiscountTypeEnum::percentage && !block && discount.amount.has_value();
    if (writesPercentage) ApplyPercentageDiscountToEligibleOrderablesUseCase::checkPercentage(*discount.amount);
    const bool freeItemBlock = block && discount.type == DiscountTypeEnum::freeItems;

    // ---- everything the writes need, read first
    std::optional<db::DiscountApplication> currentCustom;
    if (isCustom) {
        auto finding = _c.customDiscounts->findForOrder(orderId);
        currentCustom = co_await std::move(finding);
    }
    auto readingLines = _c.lines->getOrderablesByOrderId(orderId);
    std::vector<OrderableModel> lines = co_await std::move(readingLines);
    // An incompatible predefined discount clears the others before this one goes on: decided
    // now, cleared in the add's own transaction.
    std::shared_ptr<const DiscountRemovalJob> clearing;
    if (!isCustom) {
        auto checking = _c.combination->clearingFor(lines, block, *discount.id);
        clearing = co_await std::move(checking);
    }
    std::optional<OrderableModel> gift;
    if (freeItemBlock) {
        auto building = giftLineOf(*discount.id, order.order.userId, order.order.companyId, orderId, quantity);
        gift = co_await std::move(building);
    }
    auto building = _c.lineFilter->build();
    OrderDiscountLineFilter::Predicate lineFilter = co_await std::move(building);
    // The paid lines among the lines now: a clearing removes lines but pays none.
    auto preparing = _c.percentage->prepare(lines);
    ApplyPercentageDiscountToEligibleOrderablesUseCase::Prepared prepared = co_await std::move(preparing);
    DiscountApplicationsWriter::Scope scope = _c.writer->scope();
    const SplitMergeStores stores = _c.totals->take();
    const std::int64_t posDeviceId = _c.role->posDeviceId();

    // ---- the writes, one transaction
    auto percentage = _c.percentage;
    auto requests = _c.requests;
    auto writer = _c.writer;
    auto job = _c.database->transaction(
        db::WriteContext{},
        [](db::Executor& executor, const auto& currentCustom, const auto& writer, const auto& scope,
           const auto& clearing, const auto& orderId, const auto& isCustom, const auto& discount,
           const auto& block, const auto& quantity, const auto& posDeviceId, const auto& writesPercentage,
           const auto& percentage, const auto& prepared, const auto& lineFilter, const auto& gift, const auto& requests,
           const auto& attribution, const auto& requireApplied, const auto& freeItemBlock, const auto& stores) {
            if (currentCustom) writer->remove(executor, scope, currentCustom->id);
            // The lines the add works on: as they stand in this job (after the clearing), not as
            // they were read before it, so that a line written meanwhile keeps its quantity.
            const std::vector<OrderableModel> working =
                clearing ? CheckDiscountCombinationBeforeAddingUseCase::clearIn(executor, *clearing, *scope.orderables,
                                                                               orderId)
                         : scope.orderables->getOrderablesByOrderId(executor, orderId, false);
            pricing_storage::DiscountEligibilityResult eligibility = wholeOrderEligibility(working);
            if (!isCustom) {
                const bool onOrder = std::any_of(working.begin(), working.end(), [&](const OrderableModel& line) {
                    return !line.deletedAt && line.orderableType == OrderableTypeEnum::discount &&
                           markerDiscountId(line) == discount.id;
                });
                const bool amountOrShare =
                    discount.type == DiscountTypeEnum::percentage || discount.type == DiscountTypeEnum::fixedAmount;
                if (onOrder && !block && amountOrShare) throw std::runtime_error(kAlreadyApplied);
                scope.orderables->insertOrderable(executor, addMarkerLineOf(*discount.id, orderId, quantity, posDeviceId));
                eligibility = pricing_storage::DiscountsDao::getTargetIdsByDiscountId(
                    executor, *discount.id, eligibility.menuItemIds, eligibility.variantIds);
            }
            if (writesPercentage)
                percentage->runIn(executor, prepared, eligibility, lineFilter, working, *discount.amount);
            if (gift) scope.orderables->insertOrderable(executor, *gift);

            std::vector<OrderableModel> current = scope.orderables->getOrderablesByOrderId(executor, orderId, false);
            std::erase_if(current, [&](const OrderableModel& line) {
                return line.deletedAt || DiscountExclusionPolicy::isExcluded(line, prepared.exclusions) ||
                       (lineFilter && !lineFilter(line));
            });
            bool applied = false;
            if (auto request = requests->build(discount, eligibility, orderId, current, prepared.paidLineIds)) {
                auto attributed = request->copyWith(
                    [&](DiscountWriteRequestDto::Fields& fields) { fields.attribution = attribution; });
                writer->apply(executor, scope, attributed);
                applied = true;
            }
            if (requireApplied && !applied && !freeItemBlock) throw DiscountHasNoEligibleItemsException();
            return storeOrderTotalsIn(executor, stores, orderId);
        },
        currentCustom, writer, std::move(scope), clearing, orderId, isCustom, discount, block,
        quantity, posDeviceId, writesPercentage, percentage, std::move(prepared), std::move(lineFilter),
        std::move(gift), requests, attribution, requireApplied, freeItemBlock, stores);
    co_return co_await std::move(job);
}

QCoro::Task<std::optional<OrderableModel>> AddDiscountUseCase::giftLineOf(std::int64_t discountId,
                                                                          std::optional<std::string> customerUserId,
                                                                          std::optional<std::string> customerCompanyId,
                                                                          std::string orderId,
                                                                          std::int64_t quantity) const {
    auto readingGift = _c.discounts->getDiscountGiftByDiscountId(discountId);
    const auto gift = co_await std::move(readingGift);
    if (!gift || !gift->variantId) co_return std::nullopt;
    const catalogue::PricingCustomer customer{.userId = std::move(customerUserId),
                                              .companyId = std::move(customerCompanyId)};
    auto readingVariant = _c.products->getProductVariant(customer, _c.role->locationId(), *gift->variantId);
    const auto variant = co_await std::move(readingVariant);
    if (!variant || !variant->unitPrice) throw std::runtime_error(kGiftWithoutPrice);

    DiscountEntity entity;
    entity.quantity = gift->quantity.value_or(quantity);
    entity.originalUnitPrice = Money::fromInt(*variant->unitPrice);
    entity.quantityDivisor = 1;
    entity.unitPrice = Money::zero();
    entity.isFreeItemDiscountType = true;
    entity.freeItemDiscountId = discountId;
    const CalculatedDiscountEntity priced = _c.calculate->call(entity);
    co_return order_lines::variantLine(
        order_lines::VariantLineInput{.id = ulidToUuid(newUlid()),
                                      .orderId = orderId,
                                      .productVariantId = *gift->variantId,
                                      .quantity = priced.quantity,
                                      .unitPrice = priced.unitPrice.toCents(),
                                      .originalUnitPrice = priced.originalUnitPrice.toCents(),
                                      .discountedUnitPrice = priced.discountedUnitPrice.toCents(),
                                      .undiscountedTotal = priced.unDiscountedTotalPrice().toCents(),
                                      .totalAmount = priced.discountedTotalPrice.toCents(),
                                      .vatId = variant->vatId,
                                      .vatAmount = 0,
                                      .unitId = variant->pricingUnitId,
                                      .productName = variant->productTitle,
                                      .isRefund = false,
                                      .appliedDiscount = priced.mapToAppliedDiscount()},
        _c.role->posDeviceId());
}

}  // namespace brelo::ordering
