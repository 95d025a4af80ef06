#include "app/features/ordering/data/line_additions/add_menu_item_use_case.h"

#include "app/data/app_caches.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/child_lines/fee_and_message_use_cases.h"
#include "app/features/ordering/data/child_lines/fee_repository_imp.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/data/line_additions/single_line_write.h"
#include "app/features/ordering/data/line_additions/addition_reads.h"
#include "app/features/catalogue/data/addons_dao.h"
#include "app/features/catalogue/data/fees_dao.h"
#include "app/features/catalogue/data/menu_items_dao.h"
#include "app/features/ordering/domain/line_additions/last_line_merge.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/catalogue/domain/addon_quantity.h"
#include "app/features/ordering/domain/line_additions/addon_serving.h"
#include "app/features/ordering/domain/line_additions/line_addition_hooks.h"
#include "app/features/ordering/domain/line_additions/menu_item_repository.h"
#include "app/features/ordering/domain/line_additions/order_line_quantity_cap.h"
#include "app/features/ordering/domain/line_additions/price_choice_confirmer.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/quantities/measurement_unit_resolver.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/repositories/transaction_orderable_repository.h"
#include "app/features/ordering/domain/totals/malta_vat.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/utils/log_sink.h"
#include "app/utils/ulid.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace brelo::ordering {

namespace {

using db::OrderableTypeEnum;

// Everything the line writes of one menu-item addition need, settled before the write.
struct MenuItemLineWrite {
    std::string orderId;
    std::string lineId;
    bool merge = false;
    std::optional<std::string> mergedNote;  // the note the merged line keeps
    order_storage::OrderableModel newLine;  // when not merging
    std::int64_t quantity = 0;
    std::int64_t totalAmount = 0;
    std::int64_t vatAmount = 0;
    // Add-on lines: the item, its quantity, served unit price, discounted unit price, total,
    // VAT and name.
    struct Addon {
        std::string itemId;
        std::int64_t quantity = 0;
        std::int64_t unitPrice = 0;
        std::int64_t discountedUnitPrice = 0;
        std::int64_t total = 0;
        std::int64_t vatAmount = 0;
        std::optional<std::int64_t> vatId;
        std::optional<std::string> name;
    };
    std::vector<Addon> addons;
    std::vector<FeeInsertData> fees;
    std::int64_t posDeviceId = 0;
};

void writeMenuItemLines(db::Executor& tx, const OrderableDataProvider& lines, const MenuItemLineWrite& write) {
    if (write.merge) {
        lines.updateOrderable(tx, OrderableUpdate{.id = write.lineId,
                                                  .quantity = write.quantity,
                                                  .totalAmount = write.totalAmount,
                                                  .vatAmount = write.vatAmount,
                                                  .isRefund = false,
                                                  .note = write.mergedNote});
    } else {
        lines.insertOrderable(tx, write.newLine);
    }
    if (!write.addons.empty()) {
        const auto existing = lines.getAddonsForParentOrderable(tx, write.lineId);
        for (const auto& addon : write.addons) {
            const auto same = std::find_if(existing.begin(), existing.end(), [&](const auto& line) {
                return line.orderableId == addon.itemId && line.orderId == write.orderId;
            });
            if (same != existing.end() && same->id) {
                lines.updateOrderable(tx, OrderableUpdate{.id = *same->id,
                                                          .quantity = addon.quantity,
                                                          .totalAmount = addon.total,
                                                          .vatAmount = addon.vatAmount,
                                                          .isRefund = false});
                continue;
            }
            lines.insertOrderable(tx, order_lines::addonLine(
                                          order_lines::AddonLineInput{.addonGroupItemId = addon.itemId,
                                                                      .orderId = write.orderId,
                                                                      .parentOrderableId = write.lineId,
                                                                      .productName = addon.name,
                                                                      .quantity = addon.quantity,
                                                                      .unitPrice = addon.unitPrice,
                                                                      .discountedUnitPrice = addon.discountedUnitPrice,
                                                                      .totalAmount = addon.total,
                                                                      .vatAmount = addon.vatAmount,
                                                                      .vatId = addon.vatId},
                                          write.posDeviceId));
        }
    }
    FeeRepositoryImp::feesBatchIn(tx, lines, write.fees,
                                  FeeBatchTarget{.isRefund = false, .orderId = write.orderId,
                                                 .parentOrderableId = write.lineId},
                                  write.posDeviceId);
}

bool noteIsEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

template <typename T>
bool isEmptyMenuItemList(const std::optional<std::vector<T>>& list) {
    return !list || list->empty();
}

// A menu item entering the sale, as one job on the database thread: the sale as stored, the
// item, its unit, add-ons and fees, the plan over that sale, then the order row when the sale was
// empty, the lines, their messages and the line's own discount, the order's discounts it
// unsettles, and the order's totals. What it uses of the GUI thread was copied in when sent.
struct MenuItemAdditionJob {
    AddMenuItemRequest request;
    std::int64_t device = 0;
    std::optional<std::vector<pricing_storage::VariantPriceOption>> chipOptions;
    // Set once the plan got past the entry's own checks: a failure from then on is logged.
    std::shared_ptr<std::atomic<bool>> pastEntryChecks;

    std::shared_ptr<const OrderableDataProvider> lines;
    std::shared_ptr<const VatCacheState> vats;
    std::shared_ptr<const CalculateVatUseCase> calculateVat;
    std::shared_ptr<const CalculateDiscountUseCase> calculateDiscount;
    std::shared_ptr<const OrderLineQuantityCap> quantityCap;
    std::optional<UpsertOrderUseCase::Prepared> orderRow;
    std::shared_ptr<const ManualLineDiscountSyncer::Job> discounts;
    std::shared_ptr<const DiscountRemovalJob> clearing;
    std::optional<OrderTotalsStore> totals;

    struct Done {
        UpsertedEmptyOrder opened;
        std::int64_t course = 1;
        OrderWithDetails stored;
    };

    struct Plan {
        MenuItemLineWrite write;
        std::int64_t course = 1;
        CalculatedDiscountEntity priced;
    };

    static Done run(db::Executor& tx, const MenuItemAdditionJob& job) {
        std::optional<OrderWithDetails> stored = job.totals->findByIdIn(tx, job.request.orderId);
        const OrderWithDetails& sale = stored ? *stored : job.request.orderWithDetails;
        const Plan plan = job.planIn(tx, sale);
        UpsertedEmptyOrder opened;
        if (job.orderRow) opened = job.orderRow->runIn(tx);
        job.write(tx, sale, plan);
        return Done{std::move(opened), plan.course, job.totals->storeByIdIn(tx, job.request.orderId)};
    }

    Plan planIn(db::Executor& tx, const OrderWithDetails& sale) const {
        const catalogue::PricingCustomer customer{.userId = sale.order.userId, .companyId = sale.order.companyId};
        const std::optional<catalogue::MenuItemModel> item = catalogue::MenuItemsDao::findMenuItemWithLocationPrice(
            tx, request.menuItemId, request.locationId, customer, device);

        Plan plan;
        // The course of the line being replaced wins, then the item's own default.
        plan.course = request.course;
        std::optional<std::int64_t> replacedCourse;
        if (request.replacingOrderableId) {
            for (const auto& line : sale.orderItems) {
                if (line.orderable().id == request.replacingOrderableId) replacedCourse = line.orderable().course;
            }
        }
        if (replacedCourse && *replacedCourse >= 1) {
            plan.course = *replacedCourse;
        } else if (item && item->defaultCourse) {
            plan.course = *item->defaultCourse;
        }
        const std::int64_t course = plan.course;

        // A dish sold by a measure counts in base units of that measure.
        const ResolvedQuantityUnit unit = addition_reads::menuItemUnit(tx, request.menuItemId);
        const bool hasUnit = unit.identifier.has_value();
        std::int64_t quantity = request.quantity;
        CalculatedDiscountEntity priced = request.calculated;
        if (hasUnit) {
            const std::int64_t divisor = request.calculated.quantityDivisor;
            quantity = divisor == 1 ? unit.toBaseUnits(static_cast<double>(quantity))
                                    : unit.toBaseUnits(static_cast<double>(quantity) / static_cast<double>(divisor));
            if (quantity == 0) throw std::invalid_argument("quantity cannot be  0");
            priced = calculateDiscount->call(
                priced.discountEntity.copyWith({.quantity = quantity, .quantityDivisor = unit.conversionFactor}));
        }

        const std::optional<VatModel> rate = item && item->vatId ? vats->getById(*item->vatId) : std::nullopt;
        MaltaVatRates::check(rate, item ? item->title : std::nullopt);

        std::int64_t unitPrice = request.unitPrice ? *request.unitPrice : priced.unitPrice.toCents();
        const bool isMisc = item && item->pricingType == db::PricingTypeEnum::misc;
        const std::optional<std::int64_t> cataloguePrice = item ? item->price : std::nullopt;

        std::optional<PriceChoice> confirmed;
        if (!isMisc) {
            confirmed = PriceChoiceConfirmer::confirm(unitPrice, request.priceChoice, cataloguePrice,
                                                      item ? item->priceListId : std::nullopt,
                                                      request.hasOrderableApplyPriceListPermission, chipOptions);
        }
        // Without a confirmed chip the catalogue price wins, unless the user may set their own.
        if (!isMisc && !confirmed && cataloguePrice &&
            !(request.hasOrderableUnitPriceEditPermission && unitPrice != *cataloguePrice)) {
            unitPrice = *cataloguePrice;
        }
        const std::int64_t originalUnitPrice =
            !isMisc && cataloguePrice ? *cataloguePrice : request.originalUnitPrice;
        if (unitPrice != priced.unitPrice.toCents() || originalUnitPrice != priced.originalUnitPrice.toCents()) {
            priced = calculateDiscount->call(priced.discountEntity.copyWith(
                {.originalUnitPrice = Money::fromInt(originalUnitPrice),
                 .unitPrice = std::optional(Money::fromInt(unitPrice))}));
        }

        std::optional<std::string> priceListId;
        if (confirmed) {
            priceListId = confirmed->priceListId();
        } else if (item && cataloguePrice && priced.unitPrice.toCents() == *cataloguePrice) {
            priceListId = item->priceListId;
        }

        pastEntryChecks->store(true);
        const auto applied = priced.mapToAppliedDiscount();
        if (applied && unitPrice != 0 && !request.hasOrderableUnitPriceEditPermission) {
            throw std::invalid_argument("item discount cannot be specified if custom unit price is not allowed");
        }

        // A menu item merges into the last unsent line of the same course when it sells the same
        // by the piece, with no note, add-on, message or discount on either side.
        const std::set<std::string> paid =
            addition_reads::paidLineIds(tx, liveLineIdsOf(sale, OrderableTypeEnum::menuItem));
        const auto last = mergeCandidateOf(sale, OrderableTypeEnum::menuItem, paid, request.replacingOrderableId);
        const bool merge =
            last && sellsTheSameAs(*last, request.menuItemId, unitPrice, priceListId, device) &&
            isEmptyMenuItemList(last->addons) &&
            (request.note ? request.note->empty() : noteIsEmpty(last->notes)) && last->isProcessed.value_or(0) != 1 &&
            last->course == course && !priced.isFreeItemDiscountType && !applied &&
            isEmptyMenuItemList(request.addons) && isEmptyMenuItemList(request.defaultAddons) &&
            isEmptyMenuItemList(last->defaultAddons) && isEmptyMenuItemList(request.productionMessages) &&
            last->isRefund.value_or(0) != 1 && !hasUnit && !last->quantityUnitId;
        if (merge) {
            quantity = quantity + last->quantity.value_or(0);
            priced = calculateDiscount->call(priced.discountEntity.copyWith({.quantity = quantity}));
        }

        quantityCap->check(priced);
        const std::int64_t vatAmount = calculateVat->call(rate, priced.discountedTotalPrice);

        MenuItemLineWrite& write = plan.write;
        write.orderId = request.orderId;
        write.merge = merge;
        write.lineId = merge ? *last->id : ulidToUuid(newUlid());
        // The update writes the note too: a merge keeps the line's own.
        if (merge) write.mergedNote = last->notes;
        write.quantity = quantity;
        write.totalAmount = priced.discountedTotalPrice.toCents();
        write.vatAmount = vatAmount;
        write.posDeviceId = device;
        if (!merge) {
            order_lines::LineQuantityUnit lineUnit;
            if (hasUnit) {
                lineUnit = {.quantityUnitId = unit.identifier,
                            .quantityBaseUnitId = unit.baseUnitIdentifier,
                            .quantityUnitFactor = static_cast<double>(unit.conversionFactor),
                            .quantityPrecision = unit.precision};
            }
            const std::int64_t undiscounted = priced.unDiscountedTotalPrice().toCents();
            write.newLine = order_lines::menuItemLine(
                order_lines::MenuItemLineInput{
                    .id = write.lineId,
                    .orderId = request.orderId,
                    .menuItemId = request.menuItemId,
                    .quantity = quantity,
                    .unit = lineUnit,
                    .unitPrice = unitPrice,
                    .originalUnitPrice = priced.originalUnitPrice.toCents(),
                    .discountedUnitPrice = priced.discountedUnitPrice.toCents(),
                    .undiscountedTotal = undiscounted,
                    .totalAmount = write.totalAmount,
                    .vatId = rate ? std::optional<std::int64_t>(rate->id) : std::nullopt,
                    .vatAmount = vatAmount,
                    .unitId = hasUnit && item ? item->pricingUnitId : std::nullopt,
                    .notes = request.note,
                    .course = course,
                    .priceListId = priceListId,
                    .productName = item ? item->title : std::nullopt,
                    .appliedDiscount = applied,
                    .addons = request.addons,
                    .defaultAddons = request.defaultAddons},
                device);
        }

        // Add-ons follow the dish one for one; a dish sold by a measure counts as one dish.
        const std::int64_t childUnits = hasUnit ? (quantity < 0 ? -1 : 1) : quantity;
        if (!isEmptyMenuItemList(request.addons)) {
            const auto items = catalogue::AddonsDao::getAddonGroupItemsByIds(tx, *request.addons);
            const auto multiplier = AddonServingPricing::selectedMultiplier(items);
            const bool spreadDiscount = priced.isFreeItemDiscountType || priced.isPercentageDiscountType();
            for (const auto& addon : items) {
                if (!addon.id) continue;
                std::int64_t n = childUnits;
                if (catalogue::hasOwnQuantity(addon)) {
                    std::optional<std::int64_t> given;
                    if (request.addonQuantities) {
                        const auto found = request.addonQuantities->find(*addon.id);
                        if (found != request.addonQuantities->end()) given = found->second;
                    }
                    n = given ? catalogue::clampQuantity(addon, *given) : catalogue::startQuantity(addon, childUnits);
                }
                const auto applies = AddonServingPricing::appliedMultiplier(addon, multiplier);
                const std::int64_t p = AddonServingPricing::unitPrice(addon, multiplier);
                std::int64_t discountedUnit = p;
                std::int64_t total = p * n;
                if (spreadDiscount && p > 0) {
                    DiscountEntity entity;
                    entity.quantity = n;
                    entity.originalUnitPrice = Money::fromInt(p);
                    entity.unitPrice = Money::fromInt(p);
                    entity.quantityDivisor = 1;
                    if (!priced.isFreeItemDiscountType) entity.discountPercentage = priced.discountPercentage;
                    entity.isFreeItemDiscountType = priced.isFreeItemDiscountType;
                    const auto addonPriced = calculateDiscount->call(entity);
                    discountedUnit = addonPriced.discountedUnitPrice.toCents();
                    total = addonPriced.discountedTotalPrice.toCents();
                }
                const auto addonRate = addon.vatId ? vats->getById(*addon.vatId) : std::nullopt;
                const std::optional<std::string> name =
                    addon.name && !addon.name->empty() ? std::optional(AddonServingLabel::of(*addon.name, applies))
                                                       : std::nullopt;
                write.addons.push_back({.itemId = *addon.id,
                                        .quantity = n,
                                        .unitPrice = p,
                                        .discountedUnitPrice = discountedUnit,
                                        .total = total,
                                        .vatAmount = calculateVat->call(addonRate, Money::fromInt(total)),
                                        .vatId = addon.vatId,
                                        .name = name});
            }
        }

        // Fee lines: charged per measure under a dish sold by a measure.
        const FeeLineQuantity feeQuantity = OrderableQuantityScale::feeLineForUnit(
            quantity, unit, hasUnit && item ? item->pricingUnitId : std::nullopt);
        const auto fees = db::daos::FeesDao::getFeesForMenuItem(tx, request.menuItemId);
        const bool stamped = feeQuantity.unit && feeQuantity.unit->identifier;
        for (const auto& fee : fees) {
            if (!fee.id) continue;
            const std::int64_t total = feeQuantity.totalFor(fee.amount.value_or(0));
            const auto feeRate = fee.vatRateId ? vats->getById(*fee.vatRateId) : std::nullopt;
            FeeInsertData record{.feeId = *fee.id,
                                 .quantity = feeQuantity.quantity,
                                 .unitAmount = fee.amount,
                                 .vatRateId = fee.vatRateId,
                                 .vatAmount = calculateVat->call(feeRate, Money::fromInt(total)),
                                 .total = total,
                                 .priceUnitId = feeQuantity.priceUnitId};
            if (stamped) {
                record.quantityUnitId = feeQuantity.unit->identifier;
                record.quantityBaseUnitId = feeQuantity.unit->baseUnitIdentifier;
                record.quantityUnitFactor = static_cast<double>(feeQuantity.unit->conversionFactor);
                record.quantityPrecision = feeQuantity.unit->precision;
            }
            write.fees.push_back(std::move(record));
        }
        plan.priced = std::move(priced);
        return plan;
    }

    void write(db::Executor& tx, const OrderWithDetails& sale, const Plan& plan) const {
        const auto& write = plan.write;
        writeMenuItemLines(tx, *lines, write);
        SyncProductionMessagesUseCase::callIn(
            tx, *lines, write.posDeviceId, sale.order.totalCurrency, write.orderId, write.lineId,
            request.productionMessages.value_or(std::vector<db::models::ProductionMessageModel>{}));
        ManualLineDiscountSyncer::settleAddedLineIn(tx, *discounts, *clearing, plan.priced, write.merge,
                                                    request.attribution, write.orderId, write.lineId);
    }
};

}  // namespace

AddMenuItemUseCase::AddMenuItemUseCase(Collaborators collaborators) : _c(std::move(collaborators)) {}

QCoro::Task<AddMenuItemResult> AddMenuItemUseCase::call(AddMenuItemRequest request) {
    _c.saleGate->assertSaleAllowed();
    if (request.orderId.empty()) throw std::invalid_argument("orderId cannot be empty");
    if (request.menuItemId < 0) throw std::invalid_argument("menuItemId cannot be less than 0");
    if (request.quantity == 0) throw std::invalid_argument("quantity cannot be  0");
    if (request.unitPrice && *request.unitPrice < 0) throw std::invalid_argument("unitPrice cannot be less than 0");
    if (request.originalUnitPrice < 0) throw std::invalid_argument("originalUnitPrice cannot be less than 0");
    if (request.quantity < 0) throw std::invalid_argument("Refund creation is not supported for menu items");

    const OrderWithDetails& held = request.orderWithDetails;
    // A price chip is checked against the lists on offer, which are read before the job.
    std::optional<std::vector<pricing_storage::VariantPriceOption>> chipOptions;
    if (request.priceChoice) {
        const catalogue::PricingCustomer customer{.userId = held.order.userId, .companyId = held.order.companyId};
        auto read = _c.priceChoices->optionsForChoice(request.priceChoice, customer, request.locationId,
                                                      request.menuItemId, db::PriceableTypeEnum::menuItem);
        chipOptions = co_await std::move(read);
    }

    auto pastEntryChecks = std::make_shared<std::atomic<bool>>(false);
    std::exception_ptr failure;
    try {
        // The order row, when the sale is still empty, is written in the same transaction.
        std::optional<UpsertOrderUseCase::Prepared> orderRow;
        if (held.orderItems.empty()) {
            orderRow = _c.upsertOrder->prepare(request.orderId, UpsertOrderParams{.orderWithDetails = held});
            if (!orderRow->runIn) {
                // A store without a database of its own: its row goes first, on its own.
                auto upsert = _c.upsertOrder->call(request.orderId, UpsertOrderParams{.orderWithDetails = held});
                co_await std::move(upsert);
                orderRow.reset();
            }
        }
        auto lines = _c.lines->orderablesDataSource();
        MenuItemAdditionJob job{.request = std::move(request),
                                .device = _c.roleState->posDeviceId(),
                                .chipOptions = std::move(chipOptions),
                                .pastEntryChecks = pastEntryChecks,
                                .lines = lines,
                                .vats = _c.vats->snapshot(),
                                .calculateVat = _c.calculateVat,
                                .calculateDiscount = _c.calculateDiscount,
                                .quantityCap = std::make_shared<const OrderLineQuantityCap>(_c.quantityCap->now()),
                                .orderRow = orderRow,
                                .discounts = _c.manualDiscounts->prepare(),
                                .clearing = _c.clearDiscounts->prepare(),
                                .totals = _c.persistTotals->inJob()};
        auto writeTask = lines->runInTransaction(&MenuItemAdditionJob::run, std::move(job));
        MenuItemAdditionJob::Done done = co_await std::move(writeTask);
        if (orderRow) {
            auto report = _c.upsertOrder->afterCommit(*orderRow, done.opened);
            co_await std::move(report);
        }
        co_return AddMenuItemResult{.course = done.course, .order = std::move(done.stored)};
    } catch (const OrderLineQuantityCapExceededException&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    // The entry's own refusals (a unit quantity of nothing, a VAT rate the till may not sell
    // under) are the caller's to show; anything later is logged as well.
    if (pastEntryChecks->load()) _c.log->error(kFailureLog, failure);
    std::rethrow_exception(failure);
}

}  // namespace brelo::ordering
