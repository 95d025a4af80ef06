#include "app/features/ordering/data/line_additions/add_product_variant_use_case.h"

#include "app/data/app_caches.h"
#include "app/data/device_role_state.h"
#include "app/features/ordering/data/child_lines/fee_and_message_use_cases.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/data/line_additions/addition_reads.h"
#include "app/features/ordering/data/repositories/orderable_repository_imp.h"
#include "app/features/ordering/domain/data_providers/main_table_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/catalogue/data/variants_dao.h"
#include "app/features/ordering/domain/line_additions/last_line_merge.h"
#include "app/features/ordering/domain/line_additions/line_addition_hooks.h"
#include "app/features/ordering/domain/line_additions/order_line_quantity_cap.h"
#include "app/features/ordering/domain/line_additions/price_choice_confirmer.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/ordering/domain/quantities/quantity_units.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/totals/malta_vat.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/features/ordering/domain/usecases/order_queries.h"
#include "app/utils/ulid.h"

#include <set>
#include <stdexcept>
#include <utility>

namespace brelo::ordering {

namespace {

using db::OrderableTypeEnum;
using addition_reads::TotalLabel;

std::int64_t variantMagnitude(std::int64_t value) { return value < 0 ? -value : value; }

// What the addition reads inside its job before it plans.
struct VariantFacts {
    std::optional<db::SkuTypeEnum> labelType;
    std::optional<TotalLabel> totalLabel;
    std::optional<catalogue::ProductVariantWithFlagsDto> flags;
    ResolvedQuantityUnit unit;
    // The last line the new one may merge into, and whether it came from a total label.
    std::optional<OrderableModel> candidate;
    bool candidateIsTotalLabel = false;
};

// The rows the addition writes, planned over the sale and the facts.
struct VariantPlan {
    std::string lineId;
    bool merge = false;
    std::optional<OrderableUpdate> update;
    std::optional<OrderableModel> newLine;
    CalculatedDiscountEntity priced;
    FeeLineQuantity feeQuantity;
    bool isRefund = false;
};

// A product variant entering the sale, as one job on the database thread: the sale as stored,
// the catalogue reads, the plan, the order row when the sale was empty, the line (or the merge
// into the last one), its checkout fields, messages, fees and own discount, the order's
// discounts it unsettles, and the order's totals. Everything it uses of the GUI thread was
// copied in when it was sent.
struct VariantAdditionJob {
    CalculatedDiscountEntity calculated;
    std::string orderId;
    OrderWithDetails heldSale;
    std::int64_t variantId = 0;
    AddProductVariantOptions options;
    std::int64_t locationId = 0;
    std::int64_t device = 0;
    std::optional<std::vector<pricing_storage::VariantPriceOption>> chipOptions;

    std::shared_ptr<const OrderableDataProvider> lines;
    std::shared_ptr<const OrderableCheckoutFieldsDataProvider> fieldsStore;
    std::shared_ptr<const VatCacheState> vats;
    std::shared_ptr<const CalculateVatUseCase> calculateVat;
    std::shared_ptr<const CalculateDiscountUseCase> calculateDiscount;
    std::shared_ptr<const OrderLineQuantityCap> quantityCap;
    std::shared_ptr<const TotalLabelFlags> totalLabels;
    std::optional<UpsertOrderUseCase::Prepared> orderRow;
    std::shared_ptr<const ManualLineDiscountSyncer::Job> discounts;
    std::shared_ptr<const DiscountRemovalJob> clearing;
    std::optional<OrderTotalsStore> totals;

    struct Done {
        UpsertedEmptyOrder opened;
        OrderWithDetails stored;
    };

    static Done run(db::Executor& tx, const VariantAdditionJob& job) {
        std::optional<OrderWithDetails> stored = job.totals->findByIdIn(tx, job.orderId);
        const OrderWithDetails& sale = stored ? *stored : job.heldSale;
        const VariantFacts facts = job.readFacts(tx, sale);
        const VariantPlan plan = job.planOver(facts);
        UpsertedEmptyOrder opened = job.write(tx, sale, facts, plan);
        return Done{std::move(opened), job.totals->storeByIdIn(tx, job.orderId)};
    }

    VariantFacts readFacts(db::Executor& tx, const OrderWithDetails& sale) const {
        VariantFacts facts;
        const std::string barcode = options.barcode.value_or("");
        facts.labelType = addition_reads::scaleLabelType(tx, barcode, variantId);
        if (!options.weighed && !facts.labelType) {
            facts.totalLabel = addition_reads::totalLabelOf(tx, *totalLabels, barcode, variantId, locationId, device);
        }
        const catalogue::PricingCustomer customer{.userId = sale.order.userId, .companyId = sale.order.companyId};
        facts.flags = catalogue::VariantsDao::getVariantWithFlags(tx, customer, locationId, device, variantId);
        facts.unit = addition_reads::variantUnit(tx, variantId);
        const std::set<std::string> paid =
            addition_reads::paidLineIds(tx, liveLineIdsOf(sale, OrderableTypeEnum::variant));
        facts.candidate = mergeCandidateOf(sale, OrderableTypeEnum::variant, paid, options.replacingOrderableId);
        if (facts.candidate) {
            facts.candidateIsTotalLabel =
                addition_reads::isTotalLabelFor(tx, *totalLabels, facts.candidate->barcode.value_or(""), variantId);
        }
        return facts;
    }

    VariantPlan planOver(const VariantFacts& facts) const {
        const auto& unit = facts.unit;
        const std::optional<catalogue::ProductVariantModel> variant =
            facts.flags ? std::optional<catalogue::ProductVariantModel>(facts.flags->variant) : std::nullopt;
        const bool weightedByPricing = facts.flags && facts.flags->isWeightedByPricing;
        const bool isTotalLabel = facts.totalLabel && facts.totalLabel->locationPrice != 0;
        const bool pricedByLabel =
            options.weighed || facts.labelType || (facts.totalLabel && facts.totalLabel->locationPrice == 0);
        const bool measured = unit.isSoldByMeasure || weightedByPricing;
        const std::int64_t divisor = calculated.quantityDivisor;
        const std::int64_t baseQuantity =
            divisor == 1 ? unit.toBaseUnits(static_cast<double>(calculated.quantity))
                         : unit.toBaseUnits(static_cast<double>(calculated.quantity) / static_cast<double>(divisor));
        const bool isVoucher = facts.flags && facts.flags->isVoucher;

        if (isTotalLabel) {
            if (weightedByPricing) throw std::invalid_argument(AddProductVariantUseCase::kPrintedPerPiece);
            // quantity ÷ divisor × location price = label total, compared in whole numbers.
            if (calculated.quantity >= 0 &&
                calculated.quantity * facts.totalLabel->locationPrice != facts.totalLabel->total * divisor) {
                throw std::invalid_argument(AddProductVariantUseCase::kLabelMismatch);
            }
        }

        const std::optional<PriceChoice> choiceToConfirm =
            isTotalLabel || options.packPartTargets ? std::nullopt : options.priceChoice;
        const std::int64_t askedPrice = pricedByLabel && options.weighed && options.weighed->unitPrice
                                            ? options.weighed->unitPrice->toCents()
                                            : calculated.unitPrice.toCents();
        const std::optional<PriceChoice> confirmed = PriceChoiceConfirmer::confirm(
            askedPrice, choiceToConfirm, variant ? variant->unitPrice : std::nullopt,
            variant ? variant->priceListId : std::nullopt, options.hasOrderableApplyPriceListPermission, chipOptions);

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
            entity.unitPrice =
                enteredPriceTaken && !isTotalLabel ? calculated.unitPrice : Money::fromInt(cataloguePrice);
        }
        CalculatedDiscountEntity priced = calculateDiscount->call(entity);

        std::optional<std::string> priceListId;
        if (!withoutPriceList) {
            if (confirmed) {
                priceListId = confirmed->priceListId();
            } else if (variant && variant->unitPrice && priced.unitPrice.toCents() == *variant->unitPrice) {
                priceListId = variant->priceListId;
            }
        }

        const std::optional<VatModel> rate = variant && variant->vatId ? vats->getById(*variant->vatId) : std::nullopt;
        if (options.packPartTargets && !mayEditPrice) throw PackChangeDeniedException::noPricePermission();
        MaltaVatRates::check(rate, variant ? variant->productTitle : std::nullopt);

        const std::optional<std::string> productName =
            options.productNameOverride ? options.productNameOverride
                                        : (variant ? variant->productTitle : std::nullopt);
        const std::optional<std::int64_t> pricingUnitId = variant ? variant->pricingUnitId : std::nullopt;

        if (priced.isFreeItemDiscountType && priced.discountedUnitPrice.toCents() == 0 && !mayEditPrice) {
            throw std::invalid_argument("item discount cannot be specified if custom unit price is not allowed");
        }
        if (facts.labelType == db::SkuTypeEnum::customWeight && !weightedByPricing) {
            throw std::invalid_argument("Variant measurement type is not weighted");
        }

        // A variant merges into the last line (sent or not) when it sells the same, by the piece,
        // in the same direction, without a discount of its own, a label, a warranty or a pack.
        const auto& last = facts.candidate;
        const bool merge =
            last && sellsTheSameAs(*last, variantId, priced.unitPrice.toCents(), priceListId, device) &&
            !(facts.flags && facts.flags->hasWarranty && variantMagnitude(priced.quantity) == 1) && !pricedByLabel &&
            !facts.totalLabel && !measured && !isVoucher && !priced.isFreeItemDiscountType &&
            !priced.hasTypedDiscount() && (last->isRefund.value_or(0) == 1) == (priced.quantity < 0) &&
            !last->compositionId && !options.packPartTargets && !facts.candidateIsTotalLabel;
        if (merge) {
            const std::int64_t quantity = variantMagnitude(calculated.quantity) + last->quantity.value_or(0);
            priced = calculateDiscount->call(DiscountEntity::fromAppliedDiscountModel(
                last->appliedDiscount(), priced.originalUnitPrice, quantity, priced.unitPrice, unit.conversionFactor));
        }

        quantityCap->check(priced);
        VariantPlan plan;
        plan.merge = merge;
        plan.isRefund = priced.quantity < 0;
        const std::int64_t vatAmount = variantMagnitude(calculateVat->call(rate, priced.discountedTotalPrice));
        const std::int64_t quantity = variantMagnitude(priced.quantity);
        const std::int64_t total = variantMagnitude(priced.discountedTotalPrice.toCents());
        const std::int64_t undiscounted = variantMagnitude(priced.unDiscountedTotalPrice().toCents());
        plan.lineId = merge ? *last->id : ulidToUuid(newUlid());
        plan.feeQuantity = OrderableQuantityScale::feeLineForUnit(quantity, unit, pricingUnitId);
        if (merge) {
            plan.update = OrderableUpdate{.id = plan.lineId,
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
            plan.newLine = order_lines::variantLine(
                order_lines::VariantLineInput{.id = plan.lineId,
                                              .orderId = orderId,
                                              .productVariantId = variantId,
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
                                              .isRefund = plan.isRefund,
                                              .barcode = options.barcode,
                                              .appliedDiscount = priced.mapToAppliedDiscount()},
                device);
        }
        plan.priced = std::move(priced);
        return plan;
    }

    UpsertedEmptyOrder write(db::Executor& tx, const OrderWithDetails& sale, const VariantFacts&,
                             const VariantPlan& plan) const {
        UpsertedEmptyOrder opened;
        if (orderRow) opened = orderRow->runIn(tx);
        if (plan.update) {
            lines->updateOrderable(tx, *plan.update);
        } else {
            order_lines::OrderableRepositoryImp::addProductVariantIn(
                tx, *lines, *fieldsStore, *plan.newLine,
                options.checkoutFields.value_or(std::vector<CheckoutFieldDto>{}));
        }
        SyncProductionMessagesUseCase::callIn(
            tx, *lines, device, sale.order.totalCurrency, orderId, plan.lineId,
            options.productionMessages.value_or(std::vector<db::models::ProductionMessageModel>{}));
        const auto fees = SyncVariantFeesUseCase::prepareIn(tx, *vats, *calculateVat, plan.feeQuantity, plan.isRefund,
                                                            orderId, plan.lineId, variantId);
        SyncVariantFeesUseCase::runIn(tx, *lines, fees, device);
        ManualLineDiscountSyncer::settleAddedLineIn(tx, *discounts, *clearing, plan.priced, plan.merge,
                                                    options.attribution, orderId, plan.lineId);
        return opened;
    }
};

}  // namespace

AddProductVariantUseCase::AddProductVariantUseCase(Collaborators collaborators) : _c(std::move(collaborators)) {}

QCoro::Task<OrderWithDetails> AddProductVariantUseCase::call(CalculatedDiscountEntity calculated, std::string orderId,
                                                             OrderWithDetails sale, std::int64_t productVariantId,
                                                             AddProductVariantOptions options) {
    _c.saleGate->assertSaleAllowed();
    if (orderId.empty()) throw std::invalid_argument("orderId cannot be empty");
    if (productVariantId < 0) throw std::invalid_argument("productVariantId cannot be less than 0");
    if (calculated.unitPrice.toCents() < 0) throw std::invalid_argument("unitPrice cannot be less than 0");
    if (calculated.originalUnitPrice.toCents() < 0) throw std::invalid_argument("originalUnitPrice cannot be less than 0");

    const std::int64_t locationId = _c.roleState->locationId();
    // A price chip is checked against the lists on offer, which are read before the job; a
    // pack part never takes a chip.
    std::optional<std::vector<pricing_storage::VariantPriceOption>> chipOptions;
    if (options.priceChoice && !options.packPartTargets) {
        const catalogue::PricingCustomer customer{.userId = sale.order.userId, .companyId = sale.order.companyId};
        auto read = _c.priceChoices->optionsForChoice(options.priceChoice, customer, locationId, productVariantId,
                                                      db::PriceableTypeEnum::variant);
        chipOptions = co_await std::move(read);
    }

    // The order row, when the sale is still empty, is written in the same transaction.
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

    auto lines = _c.lines->orderablesDataSource();
    VariantAdditionJob job{.calculated = std::move(calculated),
                           .orderId = orderId,
                           .heldSale = std::move(sale),
                           .variantId = productVariantId,
                           .options = std::move(options),
                           .locationId = locationId,
                           .device = _c.roleState->posDeviceId(),
                           .chipOptions = std::move(chipOptions),
                           .lines = lines,
                           .fieldsStore = _c.checkoutFields,
                           .vats = _c.vats->snapshot(),
                           .calculateVat = _c.calculateVat,
                           .calculateDiscount = _c.calculateDiscount,
                           .quantityCap = std::make_shared<const OrderLineQuantityCap>(_c.quantityCap->now()),
                           .totalLabels = _c.totalLabels,
                           .orderRow = orderRow,
                           .discounts = _c.manualDiscounts->prepare(),
                           .clearing = _c.clearDiscounts->prepare(),
                           .totals = _c.persistTotals->inJob()};
    auto write = lines->runInTransaction(&VariantAdditionJob::run, std::move(job));
    VariantAdditionJob::Done done = co_await std::move(write);
    if (orderRow) {
        auto report = _c.upsertOrder->afterCommit(*orderRow, done.opened);
        co_await std::move(report);
    }
    co_return std::move(done.stored);
}

}  // namespace brelo::ordering
