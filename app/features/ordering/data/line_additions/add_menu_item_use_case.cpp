#include "app/features/ordering/data/line_additions/add_menu_item_use_case.h"

#include "app/data/app_caches.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/child_lines/fee_and_message_use_cases.h"
#include "app/features/ordering/data/child_lines/fee_repository_imp.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/data/line_additions/single_line_write.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/catalogue/domain/addon_quantity.h"
#include "app/features/ordering/domain/line_additions/addon_serving.h"
#include "app/features/ordering/domain/line_additions/line_addition_hooks.h"
#include "app/features/ordering/domain/line_additions/menu_item_repository.h"
#include "app/features/ordering/domain/line_additions/order_line_quantity_cap.h"
#include "app/features/ordering/domain/line_additions/price_choice_confirmer.h"
#include "app/features/ordering/domain/line_additions/sale_changed_meanwhile.h"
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

// A menu item entering the sale, as one transaction: the order row when the sale was empty,
// the lines, their messages and the line's own discount, the order's discounts it unsettles,
// and the order's totals.
struct MenuItemAddJob {
    std::shared_ptr<const OrderableDataProvider> lines;
    MenuItemLineWrite write;
    std::optional<UpsertOrderUseCase::Prepared> orderRow;
    std::vector<db::models::ProductionMessageModel> messages;
    std::optional<db::CurrencyEnum> currency;
    std::shared_ptr<const ManualLineDiscountSyncer::Job> discounts;
    std::shared_ptr<const DiscountRemovalJob> clearing;
    bool freeItem = false;
    bool merge = false;
    std::int64_t mergeBase = 0;  // the quantity the plan found on the line it merges into
    CalculatedDiscountEntity priced;
    std::optional<DiscountAttribution> attribution;
    std::optional<OrderTotalsStore> totals;

    struct Done {
        UpsertedEmptyOrder opened;
        OrderWithDetails stored;
    };

    UpsertedEmptyOrder writeLines(db::Executor& tx) const {
        // The line merged into must still be as the plan found it: live, unsent, at its quantity.
        if (merge) MergeTarget{write.orderId, write.lineId, mergeBase, true}.requireIn(tx, *lines, *totals);
        UpsertedEmptyOrder opened;
        if (orderRow) opened = orderRow->runIn(tx);
        writeMenuItemLines(tx, *lines, write);
        SyncProductionMessagesUseCase::callIn(tx, *lines, write.posDeviceId, currency, write.orderId,
                                              write.lineId, messages);
        if (!freeItem) {
            if (merge) {
                ManualLineDiscountSyncer::rescaleForRecalcIn(tx, *discounts, priced, write.orderId, write.lineId);
            } else {
                ManualLineDiscountSyncer::applyManualEditIn(tx, *discounts, attribution, priced, write.orderId,
                                                            write.lineId);
            }
        }
        // The automatic discounts are worked out again by the caller.
        ClearDiscountsForOrderUseCase::clearIn(tx, *clearing, write.orderId);
        // A merged line's price columns were rewritten without its discounts; bring them
        // back from what its allocations still hold before the totals are stored.
        if (merge) ManualLineDiscountSyncer::resyncLegacyColumnsIn(tx, *discounts, write.lineId);
        return opened;
    }

    static Done run(db::Executor& tx, MenuItemAddJob job) {
        UpsertedEmptyOrder opened = job.writeLines(tx);
        return Done{std::move(opened), job.totals->storeByIdIn(tx, job.write.orderId)};
    }
};

std::map<std::int64_t, VatModel> menuItemRatesById(VatCacheState& vats, const std::set<std::int64_t>& ids) {
    std::map<std::int64_t, VatModel> byId;
    for (auto& rate : vats.getByIds(std::vector<std::int64_t>(ids.begin(), ids.end()))) byId.emplace(rate.id, rate);
    return byId;
}

std::optional<VatModel> menuItemRateOf(const std::map<std::int64_t, VatModel>& rates, std::optional<std::int64_t> id) {
    if (!id) return std::nullopt;
    const auto found = rates.find(*id);
    return found == rates.end() ? std::nullopt : std::optional<VatModel>(found->second);
}

bool noteIsEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

template <typename T>
bool isEmptyMenuItemList(const std::optional<std::vector<T>>& list) {
    return !list || list->empty();
}

}  // namespace

AddMenuItemUseCase::AddMenuItemUseCase(Collaborators collaborators) : _c(std::move(collaborators)) {}

QCoro::Task<AddMenuItemResult> AddMenuItemUseCase::call(AddMenuItemRequest request) {
    for (int attempt = 1;; ++attempt) {
        std::optional<OrderWithDetails> stored;
        try {
            auto adding = addOver(request);
            co_return co_await std::move(adding);
        } catch (SaleChangedMeanwhile& changed) {
            if (attempt == SaleChangedMeanwhile::kPlanAttempts) {
                _c.log->error(kFailureLog, std::current_exception());
                throw;
            }
            stored = std::move(changed.sale);
        }
        request.orderWithDetails = std::move(*stored);
    }
}

QCoro::Task<AddMenuItemResult> AddMenuItemUseCase::addOver(const AddMenuItemRequest& request) {
    _c.saleGate->assertSaleAllowed();
    if (request.orderId.empty()) throw std::invalid_argument("orderId cannot be empty");
    if (request.menuItemId < 0) throw std::invalid_argument("menuItemId cannot be less than 0");
    if (request.quantity == 0) throw std::invalid_argument("quantity cannot be  0");
    if (request.unitPrice && *request.unitPrice < 0) throw std::invalid_argument("unitPrice cannot be less than 0");
    if (request.originalUnitPrice < 0) throw std::invalid_argument("originalUnitPrice cannot be less than 0");
    if (request.quantity < 0) throw std::invalid_argument("Refund creation is not supported for menu items");

    const OrderWithDetails& sale = request.orderWithDetails;
    const bool saleWasEmpty = sale.orderItems.empty();
    const catalogue::PricingCustomer customer{.userId = sale.order.userId, .companyId = sale.order.companyId};
    auto readItem = _c.menuItems->getMenuItem(request.menuItemId, request.locationId, customer);
    const std::optional<catalogue::MenuItemModel> item = co_await std::move(readItem);

    // The course of the line being replaced wins, then the item's own default.
    std::int64_t course = request.course;
    std::optional<std::int64_t> replacedCourse;
    if (request.replacingOrderableId) {
        for (const auto& line : sale.orderItems) {
            if (line.orderable().id == request.replacingOrderableId) replacedCourse = line.orderable().course;
        }
    }
    if (replacedCourse && *replacedCourse >= 1) {
        course = *replacedCourse;
    } else if (item && item->defaultCourse) {
        course = *item->defaultCourse;
    }

    // A dish sold by a measure counts in base units of that measure.
    auto resolveUnit = _c.units->forMenuItem(request.menuItemId);
    const ResolvedQuantityUnit unit = co_await std::move(resolveUnit);
    const bool hasUnit = unit.identifier.has_value();
    std::int64_t quantity = request.quantity;
    CalculatedDiscountEntity priced = request.calculated;
    if (hasUnit) {
        const std::int64_t divisor = request.calculated.quantityDivisor;
        quantity = divisor == 1 ? unit.toBaseUnits(static_cast<double>(quantity))
                                : unit.toBaseUnits(static_cast<double>(quantity) / static_cast<double>(divisor));
        if (quantity == 0) throw std::invalid_argument("quantity cannot be  0");
        priced = _c.calculateDiscount->call(
            priced.discountEntity.copyWith({.quantity = quantity, .quantityDivisor = unit.conversionFactor}));
    }

    const std::optional<VatModel> rate = item && item->vatId ? _c.vats->getById(*item->vatId) : std::nullopt;
    MaltaVatRates::check(rate, item ? item->title : std::nullopt);

    std::int64_t unitPrice = request.unitPrice ? *request.unitPrice : priced.unitPrice.toCents();
    const bool isMisc = item && item->pricingType == db::PricingTypeEnum::misc;
    const std::optional<std::int64_t> cataloguePrice = item ? item->price : std::nullopt;

    std::optional<PriceChoice> confirmed;
    if (!isMisc) {
        auto confirm = _c.priceChoices->call(unitPrice, request.priceChoice, cataloguePrice,
                                             item ? item->priceListId : std::nullopt, customer,
                                             request.hasOrderableApplyPriceListPermission, request.locationId,
                                             request.menuItemId, db::PriceableTypeEnum::menuItem);
        confirmed = co_await std::move(confirm);
    }
    // Without a confirmed chip the catalogue price wins, unless the user may set their own.
    if (!isMisc && !confirmed && cataloguePrice &&
        !(request.hasOrderableUnitPriceEditPermission && unitPrice != *cataloguePrice)) {
        unitPrice = *cataloguePrice;
    }
    const std::int64_t originalUnitPrice = !isMisc && cataloguePrice ? *cataloguePrice : request.originalUnitPrice;
    if (unitPrice != priced.unitPrice.toCents() || originalUnitPrice != priced.originalUnitPrice.toCents()) {
        priced = _c.calculateDiscount->call(priced.discountEntity.copyWith(
            {.originalUnitPrice = Money::fromInt(originalUnitPrice), .unitPrice = std::optional(Money::fromInt(unitPrice))}));
    }

    std::optional<std::string> priceListId;
    if (confirmed) {
        priceListId = confirmed->priceListId();
    } else if (item && cataloguePrice && priced.unitPrice.toCents() == *cataloguePrice) {
        priceListId = item->priceListId;
    }

    std::exception_ptr failure;
    try {
        const auto applied = priced.mapToAppliedDiscount();

        // The last line this one may merge into: never a paid line or the one being replaced.
        std::vector<std::string> menuItemLineIds;
        for (const auto& line : sale.orderItems) {
            const auto& row = line.orderable();
            if (row.orderableType == OrderableTypeEnum::menuItem && !row.deletedAt && row.id) {
                menuItemLineIds.push_back(*row.id);
            }
        }
        std::set<std::string> excluded;
        if (!menuItemLineIds.empty()) {
            auto readPaid = _c.paidLines->getPaidOrderableIds(menuItemLineIds);
            excluded = co_await std::move(readPaid);
        }
        if (request.replacingOrderableId) excluded.insert(*request.replacingOrderableId);
        const auto last = sale.getLastOrderedItem(OrderableTypeEnum::menuItem, excluded);

        if (applied && unitPrice != 0 && !request.hasOrderableUnitPriceEditPermission) {
            throw std::invalid_argument("item discount cannot be specified if custom unit price is not allowed");
        }

        const std::int64_t device = _c.roleState->posDeviceId();
        const bool merge =
            last && last->orderableId == std::to_string(request.menuItemId) && isEmptyMenuItemList(last->addons) &&
            (request.note ? request.note->empty() : noteIsEmpty(last->notes)) && last->isProcessed.value_or(0) != 1 &&
            (!last->posDeviceId || *last->posDeviceId == device) && last->course == course &&
            last->unitPrice == unitPrice && last->priceListId == priceListId && !priced.isFreeItemDiscountType &&
            !applied && isEmptyMenuItemList(request.addons) && isEmptyMenuItemList(request.defaultAddons) &&
            isEmptyMenuItemList(last->defaultAddons) && isEmptyMenuItemList(request.productionMessages) &&
            last->isRefund.value_or(0) != 1 && !hasUnit && !last->quantityUnitId;
        if (merge) {
            quantity = quantity + last->quantity.value_or(0);
            priced = _c.calculateDiscount->call(priced.discountEntity.copyWith({.quantity = quantity}));
        }

        _c.quantityCap->check(priced);
        const std::int64_t vatAmount = _c.calculateVat->call(rate, priced.discountedTotalPrice);

        // ---- what the write needs, read before it ----
        MenuItemLineWrite write;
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

        const std::int64_t childUnits = _c.scale->childUnitsFor(OrderableTypeEnum::menuItem, quantity, unit.identifier);
        if (!isEmptyMenuItemList(request.addons)) {
            auto readAddons = _c.menuItems->getAddonGroupItemsByIds(*request.addons);
            const auto items = co_await std::move(readAddons);
            std::set<std::int64_t> vatIds;
            for (const auto& addon : items) {
                if (addon.vatId) vatIds.insert(*addon.vatId);
            }
            const auto rates = menuItemRatesById(*_c.vats, vatIds);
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
                    const auto addonPriced = _c.calculateDiscount->call(entity);
                    discountedUnit = addonPriced.discountedUnitPrice.toCents();
                    total = addonPriced.discountedTotalPrice.toCents();
                }
                const auto addonRate = menuItemRateOf(rates, addon.vatId);
                const std::optional<std::string> name =
                    addon.name && !addon.name->empty() ? std::optional(AddonServingLabel::of(*addon.name, applies))
                                                       : std::nullopt;
                write.addons.push_back({.itemId = *addon.id,
                                        .quantity = n,
                                        .unitPrice = p,
                                        .discountedUnitPrice = discountedUnit,
                                        .total = total,
                                        .vatAmount = _c.calculateVat->call(addonRate, Money::fromInt(total)),
                                        .vatId = addon.vatId,
                                        .name = name});
            }
        }

        // Fee lines: charged per measure under a dish sold by a measure.
        const FeeLineQuantity feeQuantity = OrderableQuantityScale::feeLineForUnit(
            quantity, unit, hasUnit && item ? item->pricingUnitId : std::nullopt);
        auto readFees = _c.fees->getFeesForMenuItem(request.menuItemId);
        const auto fees = co_await std::move(readFees);
        if (!fees.empty()) {
            std::set<std::int64_t> vatIds;
            for (const auto& fee : fees) {
                if (fee.vatRateId) vatIds.insert(*fee.vatRateId);
            }
            const auto rates = menuItemRatesById(*_c.vats, vatIds);
            const bool stamped = feeQuantity.unit && feeQuantity.unit->identifier;
            for (const auto& fee : fees) {
                if (!fee.id) continue;
                const std::int64_t total = feeQuantity.totalFor(fee.amount.value_or(0));
                FeeInsertData record{.feeId = *fee.id,
                                     .quantity = feeQuantity.quantity,
                                     .unitAmount = fee.amount,
                                     .vatRateId = fee.vatRateId,
                                     .vatAmount = _c.calculateVat->call(menuItemRateOf(rates, fee.vatRateId), Money::fromInt(total)),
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
        }

        // ---- the writes: one transaction of the line store ----
        // The order row, the lines, their messages and the line's own discount are written
        // together or not at all; what each needs from the GUI thread is taken here.
        std::optional<UpsertOrderUseCase::Prepared> orderRow;
        if (saleWasEmpty) {
            orderRow = _c.upsertOrder->prepare(request.orderId, UpsertOrderParams{.orderWithDetails = sale});
            if (!orderRow->runIn) {
                // A store without a database of its own: its row goes first, on its own.
                auto upsert = _c.upsertOrder->call(request.orderId, UpsertOrderParams{.orderWithDetails = sale});
                co_await std::move(upsert);
                orderRow.reset();
            }
        }
        const std::vector<db::models::ProductionMessageModel> messages =
            request.productionMessages.value_or(std::vector<db::models::ProductionMessageModel>{});
        auto lines = _c.lines->orderablesDataSource();
        MenuItemAddJob job{.lines = lines,
                           .write = std::move(write),
                           .orderRow = std::move(orderRow),
                           .messages = messages,
                           .currency = sale.order.totalCurrency,
                           .discounts = _c.manualDiscounts->prepare(),
                           .clearing = _c.clearDiscounts->prepare(),
                           .freeItem = priced.isFreeItemDiscountType,
                           .merge = merge,
                           .mergeBase = merge ? last->quantity.value_or(0) : 0,
                           .priced = priced,
                           .attribution = request.attribution,
                           .totals = _c.persistTotals->inJob()};
        auto writeTask = lines->runInTransaction(&MenuItemAddJob::run, job);
        MenuItemAddJob::Done done = co_await std::move(writeTask);
        if (job.orderRow) {
            auto report = _c.upsertOrder->afterCommit(*job.orderRow, done.opened);
            co_await std::move(report);
        }
        OrderWithDetails stored = std::move(done.stored);
        co_return AddMenuItemResult{.course = course, .order = std::move(stored)};
    } catch (const OrderLineQuantityCapExceededException&) {
        throw;
    } catch (const SaleChangedMeanwhile&) {
        throw;  // planned again by the caller
    } catch (...) {
        failure = std::current_exception();
    }
    _c.log->error(kFailureLog, failure);
    std::rethrow_exception(failure);
}

}  // namespace brelo::ordering
