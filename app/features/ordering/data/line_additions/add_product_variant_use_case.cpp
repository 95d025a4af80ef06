#include "app/features/ordering/data/line_additions/add_product_variant_use_case.h"

#include "app/data/app_caches.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/child_lines/fee_and_message_use_cases.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/data/repositories/orderable_repository_imp.h"
#include "app/features/ordering/domain/data_providers/main_table_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/data/line_additions/single_line_write.h"
#include "app/features/ordering/domain/line_additions/line_addition_hooks.h"
#include "app/features/ordering/domain/line_additions/sale_changed_meanwhile.h"
#include "app/features/ordering/domain/line_additions/order_line_quantity_cap.h"
#include "app/features/ordering/domain/line_additions/price_choice_confirmer.h"
#include "app/features/ordering/domain/line_additions/scale_label_code.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/quantities/measurement_unit_resolver.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/domain/repositories/order_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/repositories/product_repository.h"
#include "app/features/ordering/domain/repositories/transaction_orderable_repository.h"
#include "app/features/ordering/domain/totals/malta_vat.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/utils/ulid.h"

#include <cstdlib>
#include <set>
#include <stdexcept>
#include <utility>

namespace brelo::ordering {

namespace {

using db::OrderableTypeEnum;

std::int64_t variantMagnitude(std::int64_t value) { return value < 0 ? -value : value; }

// A product variant entering the sale, as one transaction: the order row when the sale was
// empty, the line (or the merge into the last one), its checkout fields, messages, fees and
// own discount, the order's discounts it unsettles, and the order's totals.
struct VariantAddJob {
    std::shared_ptr<const OrderableDataProvider> lines;
    std::shared_ptr<const OrderableCheckoutFieldsDataProvider> fieldsStore;
    std::optional<UpsertOrderUseCase::Prepared> orderRow;
    std::optional<OrderableUpdate> update;
    std::optional<OrderableModel> newLine;
    SyncVariantFeesUseCase::Prepared fees;
    std::shared_ptr<const ManualLineDiscountSyncer::Job> discounts;
    std::shared_ptr<const DiscountRemovalJob> clearing;
    std::int64_t device = 0;
    std::string orderId;
    std::string lineId;
    CalculatedDiscountEntity priced;
    bool merge = false;
    std::int64_t mergeBase = 0;  // the quantity the plan found on the line it merges into
    std::optional<db::CurrencyEnum> currency;
    std::optional<DiscountAttribution> attribution;
    std::vector<CheckoutFieldDto> fields;
    std::vector<db::models::ProductionMessageModel> messages;
    std::optional<OrderTotalsStore> totals;

    struct Done {
        UpsertedEmptyOrder opened;
        OrderWithDetails stored;
    };

    UpsertedEmptyOrder writeLines(db::Executor& tx) const {
        // The line merged into must still be as the plan found it: live, at its quantity.
        if (merge) MergeTarget{orderId, lineId, mergeBase, false}.requireIn(tx, *lines, *totals);
        UpsertedEmptyOrder opened;
        if (orderRow) opened = orderRow->runIn(tx);
        if (update) {
            lines->updateOrderable(tx, *update);
        } else {
            order_lines::OrderableRepositoryImp::addProductVariantIn(tx, *lines, *fieldsStore, *newLine, fields);
        }
        SyncProductionMessagesUseCase::callIn(tx, *lines, device, currency, orderId, lineId, messages);
        SyncVariantFeesUseCase::runIn(tx, *lines, fees, device);
        if (!priced.isFreeItemDiscountType) {
            if (merge) {
                ManualLineDiscountSyncer::rescaleForRecalcIn(tx, *discounts, priced, orderId, lineId);
            } else {
                ManualLineDiscountSyncer::applyManualEditIn(tx, *discounts, attribution, priced, orderId, lineId);
            }
        }
        ClearDiscountsForOrderUseCase::clearIn(tx, *clearing, orderId);
        // The merged line's price columns were rewritten from its own discount only; bring
        // back what its membership and order allocations still hold before the totals.
        if (merge) ManualLineDiscountSyncer::resyncLegacyColumnsIn(tx, *discounts, lineId);
        return opened;
    }

    static Done run(db::Executor& tx, VariantAddJob job) {
        UpsertedEmptyOrder opened = job.writeLines(tx);
        return Done{std::move(opened), job.totals->storeByIdIn(tx, job.orderId)};
    }
};

}  // namespace

AddProductVariantUseCase::AddProductVariantUseCase(Collaborators collaborators) : _c(std::move(collaborators)) {}

QCoro::Task<std::optional<db::SkuTypeEnum>> AddProductVariantUseCase::scaleLabelType(std::string barcode,
                                                                                    std::int64_t variantId) {
    const ScaleLabelCode code(barcode);
    if (!code.isWeighted() || !code.isValid()) co_return std::nullopt;
    auto onVariant = _c.products->isSkuCodeOnVariant(barcode, variantId);
    if (co_await std::move(onVariant)) co_return std::nullopt;
    std::optional<db::SkuTypeEnum> type;
    if (const auto normalized = code.normalizedSku()) {
        auto byNormalized = _c.products->labelTypeByNormalizedSku(*normalized);
        type = co_await std::move(byNormalized);
    }
    if (!type) {
        auto bySku = _c.products->skuTypeOf(code.sku());
        type = co_await std::move(bySku);
    }
    if (type == db::SkuTypeEnum::customWeight || type == db::SkuTypeEnum::customPrice) co_return type;
    co_return std::nullopt;
}

QCoro::Task<bool> AddProductVariantUseCase::isTotalLabelFor(std::string barcode, std::int64_t variantId) {
    const auto plu = _c.totalLabels->scalePluOfTotal(barcode);
    const ScaleLabelCode code(barcode);
    if (!plu || !code.embeddedValue()) co_return false;
    auto whole = _c.products->isSkuCodeOnVariant(barcode, variantId);
    if (co_await std::move(whole)) co_return false;
    auto skuType = _c.products->skuTypeOf(code.sku());
    if (co_await std::move(skuType)) co_return false;
    auto onVariant = _c.products->isSkuCodeOnVariant(*plu, variantId);
    co_return co_await std::move(onVariant);
}

QCoro::Task<std::optional<AddProductVariantUseCase::TotalLabel>> AddProductVariantUseCase::totalLabelOf(
    std::string barcode, std::int64_t variantId, std::int64_t locationId) {
    const auto total = ScaleLabelCode(barcode).embeddedValue();
    if (!total) co_return std::nullopt;
    auto isTotal = isTotalLabelFor(barcode, variantId);
    if (!co_await std::move(isTotal)) co_return std::nullopt;
    auto read = _c.products->getProductVariant(catalogue::PricingCustomer{}, locationId, variantId);
    const auto variant = co_await std::move(read);
    if (!variant || !variant->unitPrice) co_return std::nullopt;
    co_return TotalLabel{.locationPrice = *variant->unitPrice, .total = *total};
}

QCoro::Task<OrderWithDetails> AddProductVariantUseCase::call(CalculatedDiscountEntity calculated, std::string orderId,
                                                             OrderWithDetails sale, std::int64_t productVariantId,
                                                             AddProductVariantOptions options) {
    for (int attempt = 1;; ++attempt) {
        std::optional<OrderWithDetails> stored;
        try {
            auto adding = addOver(calculated, orderId, sale, productVariantId, options);
            co_return co_await std::move(adding);
        } catch (SaleChangedMeanwhile& changed) {
            if (attempt == SaleChangedMeanwhile::kPlanAttempts) throw;
            stored = std::move(changed.sale);
        }
        sale = std::move(*stored);
    }
}

QCoro::Task<OrderWithDetails> AddProductVariantUseCase::addOver(const CalculatedDiscountEntity& calculated,
                                                                const std::string& orderId,
                                                                const OrderWithDetails& sale,
                                                                std::int64_t productVariantId,
                                                                const AddProductVariantOptions& options) {
    _c.saleGate->assertSaleAllowed();
    if (orderId.empty()) throw std::invalid_argument("orderId cannot be empty");
    if (productVariantId < 0) throw std::invalid_argument("productVariantId cannot be less than 0");
    if (calculated.unitPrice.toCents() < 0) throw std::invalid_argument("unitPrice cannot be less than 0");
    if (calculated.originalUnitPrice.toCents() < 0) throw std::invalid_argument("originalUnitPrice cannot be less than 0");

    const std::string barcode = options.barcode.value_or("");
    auto readLabelType = scaleLabelType(barcode, productVariantId);
    const std::optional<db::SkuTypeEnum> labelType = co_await std::move(readLabelType);
    const std::int64_t locationId = _c.roleState->locationId();

    std::optional<TotalLabel> totalLabel;
    if (!options.weighed && !labelType) {
        auto readTotal = totalLabelOf(barcode, productVariantId, locationId);
        totalLabel = co_await std::move(readTotal);
    }
    const bool isTotalLabel = totalLabel && totalLabel->locationPrice != 0;
    const bool pricedByLabel = options.weighed || labelType || (totalLabel && totalLabel->locationPrice == 0);

    const catalogue::PricingCustomer customer{.userId = sale.order.userId, .companyId = sale.order.companyId};
    auto readVariant = _c.products->getProductVariantWithFlags(customer, locationId, productVariantId);
    const auto flags = co_await std::move(readVariant);
    const std::optional<catalogue::ProductVariantModel> variant =
        flags ? std::optional<catalogue::ProductVariantModel>(flags->variant) : std::nullopt;
    const bool weightedByPricing = flags && flags->isWeightedByPricing;

    auto resolveUnit = _c.units->forVariant(productVariantId);
    const ResolvedQuantityUnit unit = co_await std::move(resolveUnit);
    const bool measured = unit.isSoldByMeasure || weightedByPricing;
    const std::int64_t divisor = calculated.quantityDivisor;
    const std::int64_t baseQuantity =
        divisor == 1 ? unit.toBaseUnits(static_cast<double>(calculated.quantity))
                     : unit.toBaseUnits(static_cast<double>(calculated.quantity) / static_cast<double>(divisor));
    const bool isVoucher = flags && flags->isVoucher;

    if (isTotalLabel) {
        if (weightedByPricing) throw std::invalid_argument(kPrintedPerPiece);
        // quantity ÷ divisor × location price = label total, compared in whole numbers.
        if (calculated.quantity >= 0 &&
            calculated.quantity * totalLabel->locationPrice != totalLabel->total * divisor) {
            throw std::invalid_argument(kLabelMismatch);
        }
    }

    const std::optional<PriceChoice> choiceToConfirm =
        isTotalLabel || options.packPartTargets ? std::nullopt : options.priceChoice;
    const std::int64_t askedPrice = pricedByLabel && options.weighed && options.weighed->unitPrice
                                        ? options.weighed->unitPrice->toCents()
                                        : calculated.unitPrice.toCents();
    auto confirm = _c.priceChoices->call(askedPrice, choiceToConfirm, variant ? variant->unitPrice : std::nullopt,
                                         variant ? variant->priceListId : std::nullopt, customer,
                                         options.hasOrderableApplyPriceListPermission, locationId, productVariantId,
                                         db::PriceableTypeEnum::variant);
    const std::optional<PriceChoice> confirmed = co_await std::move(confirm);

    // ---- the priced line ----
    const std::int64_t cataloguePrice = variant ? variant->unitPrice.value_or(0) : 0;
    const bool mayEditPrice = options.hasOrderableUnitPriceEditPermission;
    DiscountEntity entity;
    entity.discountAmount = calculated.discountEntity.discountAmount;
    entity.discountPercentage = calculated.discountEntity.discountPercentage;
    entity.isFreeItemDiscountType = calculated.discountEntity.isFreeItemDiscountType;
    entity.freeItemDiscountId = calculated.discountEntity.freeItemDiscountId;
    entity.quantityDivisor = unit.conversionFactor;
    bool withoutPriceList = false;
    if (pricedByLabel) {
        const bool forcedCatalogue = options.priceChoice && !confirmed && !mayEditPrice;
        const std::int64_t labelPrice = forcedCatalogue ? cataloguePrice
                                        : options.weighed && options.weighed->unitPrice
                                            ? options.weighed->unitPrice->toCents()
                                            : cataloguePrice;
        const bool weighedQuantity =
            options.weighed && labelPrice >= 1 && (unit.isSoldByMeasure || unit.isOwnBaseUnit);
        if (weighedQuantity) {
            entity.quantity = options.weighed->baseQuantity;
            entity.originalUnitPrice = Money::fromInt(cataloguePrice);
            entity.unitPrice = Money::fromInt(labelPrice);
        } else {
            entity.quantity = baseQuantity;
            entity.unitPrice = forcedCatalogue ? Money::fromInt(cataloguePrice) : calculated.unitPrice;
            entity.originalUnitPrice =
                forcedCatalogue || confirmed ? Money::fromInt(cataloguePrice) : calculated.originalUnitPrice;
        }
        withoutPriceList = !weighedQuantity && !confirmed && !forcedCatalogue;
    } else {
        const bool isMisc = variant && variant->pricingType == db::PricingTypeEnum::misc;
        const bool enteredPriceTaken = confirmed || isMisc || mayEditPrice;
        entity.quantity = baseQuantity;
        entity.originalUnitPrice = isMisc ? calculated.originalUnitPrice : Money::fromInt(cataloguePrice);
        entity.unitPrice = enteredPriceTaken && !isTotalLabel ? calculated.unitPrice : Money::fromInt(cataloguePrice);
    }
    CalculatedDiscountEntity priced = _c.calculateDiscount->call(entity);

    std::optional<std::string> priceListId;
    if (!withoutPriceList) {
        if (confirmed) {
            priceListId = confirmed->priceListId();
        } else if (variant && variant->unitPrice && priced.unitPrice.toCents() == *variant->unitPrice) {
            priceListId = variant->priceListId;
        }
    }

    const std::optional<VatModel> rate = variant && variant->vatId ? _c.vats->getById(*variant->vatId) : std::nullopt;
    if (options.packPartTargets && !mayEditPrice) throw PackChangeDeniedException::noPricePermission();
    MaltaVatRates::check(rate, variant ? variant->productTitle : std::nullopt);

    const std::optional<std::string> productName =
        options.productNameOverride ? options.productNameOverride : (variant ? variant->productTitle : std::nullopt);
    const std::optional<std::int64_t> pricingUnitId = variant ? variant->pricingUnitId : std::nullopt;

    // The last line this one may merge into: never a paid line or the one being replaced.
    std::vector<std::string> variantLineIds;
    for (const auto& line : sale.orderItems) {
        const auto& row = line.orderable();
        if (row.orderableType == OrderableTypeEnum::variant && !row.deletedAt && row.id) variantLineIds.push_back(*row.id);
    }
    std::set<std::string> excluded;
    if (!variantLineIds.empty()) {
        auto readPaid = _c.paidLines->getPaidOrderableIds(variantLineIds);
        excluded = co_await std::move(readPaid);
    }
    if (options.replacingOrderableId) excluded.insert(*options.replacingOrderableId);
    const auto last = sale.getLastOrderedItem(OrderableTypeEnum::variant, excluded);

    if (priced.isFreeItemDiscountType && priced.discountedUnitPrice.toCents() == 0 && !mayEditPrice) {
        throw std::invalid_argument("item discount cannot be specified if custom unit price is not allowed");
    }
    if (labelType == db::SkuTypeEnum::customWeight && !weightedByPricing) {
        throw std::invalid_argument("Variant measurement type is not weighted");
    }

    const std::int64_t device = _c.roleState->posDeviceId();
    bool merge = false;
    if (last && last->orderableId == std::to_string(productVariantId) && last->unitPrice == priced.unitPrice.toCents() &&
        last->priceListId == priceListId && (!last->posDeviceId || *last->posDeviceId == device) &&
        !(flags && flags->hasWarranty && variantMagnitude(priced.quantity) == 1) && !pricedByLabel && !totalLabel &&
        !measured && !isVoucher && !priced.isFreeItemDiscountType && !priced.hasTypedDiscount() &&
        (last->isRefund.value_or(0) == 1) == (priced.quantity < 0) && !last->compositionId &&
        !options.packPartTargets) {
        auto lastIsTotalLabel = isTotalLabelFor(last->barcode.value_or(""), productVariantId);
        merge = !co_await std::move(lastIsTotalLabel);
    }
    if (merge) {
        const std::int64_t quantity = variantMagnitude(calculated.quantity) + last->quantity.value_or(0);
        priced = _c.calculateDiscount->call(DiscountEntity::fromAppliedDiscountModel(
            last->appliedDiscount(), priced.originalUnitPrice, quantity, priced.unitPrice, unit.conversionFactor));
    }

    _c.quantityCap->check(priced);
    const bool isRefund = priced.quantity < 0;
    const std::int64_t vatAmount = variantMagnitude(_c.calculateVat->call(rate, priced.discountedTotalPrice));
    const std::int64_t quantity = variantMagnitude(priced.quantity);
    const std::int64_t total = variantMagnitude(priced.discountedTotalPrice.toCents());
    const std::int64_t undiscounted = variantMagnitude(priced.unDiscountedTotalPrice().toCents());

    // ---- the writes: one transaction of the line store ----
    // The order row, the line with its checkout fields, messages and fee lines and the line's
    // own discount are written together or not at all; what each needs from the GUI thread is
    // read first.
    std::optional<UpsertOrderUseCase::Prepared> orderRow;
    if (sale.orderItems.empty()) {
        orderRow = _c.upsertOrder->prepare(orderId, UpsertOrderParams{.orderWithDetails = sale});
        if (!orderRow->runIn) {
            // A store without a database of its own: its row goes first, on its own.
            auto upsert = _c.upsertOrder->call(orderId, UpsertOrderParams{.orderWithDetails = sale});
            co_await std::move(upsert);
            orderRow.reset();
        }
    }
    const std::string lineId = merge ? *last->id : ulidToUuid(newUlid());
    auto readFees = _c.variantFees->prepare(OrderableQuantityScale::feeLineForUnit(quantity, unit, pricingUnitId),
                                            isRefund, orderId, lineId, productVariantId);
    const SyncVariantFeesUseCase::Prepared fees = co_await std::move(readFees);
    const auto discounts = _c.manualDiscounts->prepare();
    std::optional<OrderableUpdate> update;
    std::optional<OrderableModel> newLine;
    if (merge) {
        update = OrderableUpdate{.id = lineId,
                                 .quantity = quantity,
                                 .totalAmount = total,
                                 .vatAmount = vatAmount,
                                 .isRefund = last->isRefund.value_or(0) == 1,
                                 .unitPrice = priced.unitPrice.toCents(),
                                 .originalUnitPrice = priced.originalUnitPrice.toCents(),
                                 .discountAmount = last->discountAmount,
                                 .discountPrecision = last->discountPrecision,
                                 .discountType = last->discountType,
                                 .discountedUnitPrice = priced.discountedUnitPrice.toCents(),
                                 .undiscountedTotal = undiscounted,
                                 .note = last->notes};
    } else {
        order_lines::LineQuantityUnit lineUnit{.quantityUnitId = unit.identifier,
                                               .quantityBaseUnitId = unit.baseUnitIdentifier,
                                               .quantityPrecision = unit.precision};
        if (unit.identifier) lineUnit.quantityUnitFactor = static_cast<double>(unit.conversionFactor);
        newLine = order_lines::variantLine(
            order_lines::VariantLineInput{.id = lineId,
                                          .orderId = orderId,
                                          .productVariantId = productVariantId,
                                          .quantity = quantity,
                                          .unit = lineUnit,
                                          .unitPrice = priced.unitPrice.toCents(),
                                          .originalUnitPrice = priced.originalUnitPrice.toCents(),
                                          .discountedUnitPrice = priced.discountedUnitPrice.toCents(),
                                          .undiscountedTotal = undiscounted,
                                          .totalAmount = total,
                                          .vatId = rate ? std::optional<std::int64_t>(rate->id) : std::nullopt,
                                          .vatAmount = vatAmount,
                                          .unitId = pricingUnitId,
                                          .notes = options.notes,
                                          .priceListId = priceListId,
                                          .productName = productName,
                                          .isRefund = isRefund,
                                          .barcode = options.barcode,
                                          .appliedDiscount = priced.mapToAppliedDiscount()},
            device);
    }
    auto lines = _c.lines->orderablesDataSource();
    VariantAddJob job{.lines = lines,
                      .fieldsStore = _c.checkoutFields,
                      .orderRow = orderRow,
                      .update = std::move(update),
                      .newLine = std::move(newLine),
                      .fees = fees,
                      .discounts = discounts,
                      .clearing = _c.clearDiscounts->prepare(),
                      .device = device,
                      .orderId = orderId,
                      .lineId = lineId,
                      .priced = priced,
                      .merge = merge,
                      .mergeBase = merge ? last->quantity.value_or(0) : 0,
                      .currency = sale.order.totalCurrency,
                      .attribution = options.attribution,
                      .fields = options.checkoutFields.value_or(std::vector<CheckoutFieldDto>{}),
                      .messages = options.productionMessages.value_or(std::vector<db::models::ProductionMessageModel>{}),
                      .totals = _c.persistTotals->inJob()};
    auto write = lines->runInTransaction(&VariantAddJob::run, std::move(job));
    VariantAddJob::Done done = co_await std::move(write);
    if (orderRow) {
        auto report = _c.upsertOrder->afterCommit(*orderRow, done.opened);
        co_await std::move(report);
    }
    co_return std::move(done.stored);
}

}  // namespace brelo::ordering
