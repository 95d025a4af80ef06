#include "app/features/ordering/data/line_edits/line_edit_use_cases.h"

#include "app/features/ordering/domain/line_additions/order_line_quantity_cap.h"

#include "app/data/app_caches.h"
#include "app/database/daos/dao_support.h"
#include "app/data/database_module.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/ordering/data/child_lines/child_line_use_cases.h"
#include "app/features/ordering/data/line_edits/line_void_use_cases.h"
#include "app/features/ordering/domain/data_providers/dynamic_data_providers.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/ordering/domain/discount/calculate_discount_use_case.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/models/order_with_details.h"
#include "app/features/ordering/domain/order_exceptions.h"
#include "app/features/order_storage/data/orderables_checkout_fields_dao.h"
#include "app/features/ordering/domain/repositories/price_options_repository.h"
#include "app/features/ordering/domain/repositories/product_repository.h"
#include "app/features/ordering/domain/totals/persist_order_totals_use_case.h"
#include "app/features/ordering/domain/totals/vat_breakdown.h"
#include "app/features/pricing_storage/data/price_list_switches_cache.h"
#include "app/features/pricing_storage/domain/price_list_switches.h"
#include "app/utils/clock.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace brelo::ordering {

namespace {

using db::OrderableTypeEnum;

std::optional<std::int64_t> lineEditCatalogueId(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text->data() + text->size();
    const auto [ptr, ec] = std::from_chars(text->data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<db::PriceableTypeEnum> lineEditPriceableType(const OrderableModel& line) {
    if (line.orderableType == OrderableTypeEnum::variant) return db::PriceableTypeEnum::variant;
    if (line.orderableType == OrderableTypeEnum::menuItem) return db::PriceableTypeEnum::menuItem;
    return std::nullopt;
}

// A free gift of a discount: a variant row at 0 carrying the discount that gave it.
bool isFreeItemRow(const OrderableModel& line) {
    return line.orderableType == OrderableTypeEnum::variant && line.discountType == db::DiscountTypeEnum::freeItems &&
           line.discountId.has_value() && line.unitPrice.value_or(-1) == 0;
}

}  // namespace

// ---- LinePriceWriter ---------------------------------------------------------------------------

LinePriceWriter::LinePriceWriter(std::shared_ptr<const CalculateVatUseCase> vat) : _vat(std::move(vat)) {}

void LinePriceWriter::call(db::Executor& executor, const OrderableDataProvider& lines,
                           const CalculatedDiscountEntity& line, const std::optional<std::string>& note,
                           const std::string& orderableId, std::int64_t originalUnitPrice,
                           const std::optional<VatModel>& vat) const {
    const std::int64_t total = line.discountedTotalPrice.toCents();
    const std::int64_t vatAmount = _vat->call(vat, line.discountedTotalPrice);
    const std::int64_t unitPrice = line.unitPrice.toCents();
    const std::int64_t undiscounted = line.unDiscountedTotalPrice().toCents();
    const auto type = line.discountType();
    if (!type) {
        RemoveLineDiscount values;
        values.id = orderableId;
        values.quantity = line.quantity;
        values.unitPrice = unitPrice;
        values.discountedUnitPrice = unitPrice;
        values.originalUnitPrice = originalUnitPrice;
        values.total = total;
        values.undiscountedTotal = undiscounted;
        values.vatAmount = vatAmount;
        values.note = note;
        lines.removeDiscountFromOrderable(executor, values);
        return;
    }
    OrderableUpdate update;
    update.id = orderableId;
    update.quantity = line.quantity;
    update.totalAmount = total;
    update.vatAmount = vatAmount;
    update.isRefund = false;
    if (*type == db::DiscountTypeEnum::fixedAmount) {
        update.discountAmount = line.discountAmount.toCents();
    } else if (*type == db::DiscountTypeEnum::percentage) {
        update.discountAmount = line.discountPercentage;
    }
    update.discountPrecision = 2;
    update.discountType = type;
    update.discountedUnitPrice = line.discountedUnitPrice.toCents();
    update.originalUnitPrice = originalUnitPrice;
    update.undiscountedTotal = undiscounted;
    update.unitPrice = unitPrice;
    update.note = note;
    lines.updateOrderable(executor, update);
}

// ---- CheckEditedUnitPriceUseCase ---------------------------------------------------------------

CheckEditedUnitPriceUseCase::CheckEditedUnitPriceUseCase(std::shared_ptr<PriceOptionsRepository> options,
                                                         std::shared_ptr<ProductRepository> products,
                                                         std::shared_ptr<AppDatabase> database)
    : _options(std::move(options)), _products(std::move(products)), _database(std::move(database)) {}

QCoro::Task<std::optional<PriceChoice>> CheckEditedUnitPriceUseCase::call(
    catalogue::PricingCustomer customer, bool mayApplyPriceList, bool mayEditUnitPrice, std::int64_t locationId,
    std::int64_t newUnitPrice, OrderableModel line, std::optional<PriceChoice> priceChoice) {
    const std::optional<PriceChoice> chip =
        co_await confirmChip(customer, mayApplyPriceList, locationId, newUnitPrice, line, priceChoice);
    if (line.unitPrice && *line.unitPrice == newUnitPrice) co_return chip;
    if (mayEditUnitPrice || chip) co_return chip;
    if (co_await isMiscCharge(locationId, line)) co_return chip;
    throw UnitPriceChangeDeniedException(kDenied, line.id.value_or(""));
}

QCoro::Task<std::optional<PriceChoice>> CheckEditedUnitPriceUseCase::confirmChip(
    const catalogue::PricingCustomer& customer, bool mayApplyPriceList, std::int64_t locationId,
    std::int64_t newUnitPrice, const OrderableModel& line, const std::optional<PriceChoice>& priceChoice) {
    const auto type = lineEditPriceableType(line);
    const auto productId = lineEditCatalogueId(line.orderableId);
    if (!type || !productId || !priceChoice) co_return std::nullopt;
    // The line's own list at its own price needs no right.
    if (priceChoice->priceListId() == line.priceListId && line.unitPrice == newUnitPrice) co_return priceChoice;
    if (!mayApplyPriceList) co_return std::nullopt;
    const auto options = co_await _options->optionsFor(customer, locationId, *productId, *type);
    for (const auto& option : options) {
        if (option.priceListId == priceChoice->priceListId() && option.price == newUnitPrice) co_return priceChoice;
    }
    co_return std::nullopt;
}

QCoro::Task<bool> CheckEditedUnitPriceUseCase::isMiscCharge(std::int64_t locationId, const OrderableModel& line) {
    const auto id = lineEditCatalogueId(line.orderableId);
    if (!id) co_return false;
    if (line.orderableType == OrderableTypeEnum::variant) {
        co_return co_await _products->isMiscTypeProductVariant(locationId, *id);
    }
    if (line.orderableType != OrderableTypeEnum::menuItem) co_return false;
    const std::int64_t menuItemId = *id;
    auto read = _database->read(
        [](db::Executor& executor, const auto& menuItemId) {
            const db::Rows rows = executor.runSelect(
                "SELECT \"pricing_type\" FROM \"menu_items\" WHERE \"id\" = ?1 AND \"deleted_at\" IS NULL",
                {menuItemId});
            const auto types = db::daos::optionalTexts(rows);
            if (types.empty() || !types.front()) return false;
            return *types.front() == "miscellaneous_charge" || *types.front() == "misc";
        },
        menuItemId);
    co_return co_await std::move(read);
}

// ---- UpdateOrderableUseCase --------------------------------------------------------------------

namespace {

// One edit of a line, as one transaction: what it writes, with everything it needs of the GUI
// thread taken before it is sent.
struct LineEditJob {
    std::shared_ptr<const OrderableDataProvider> provider;
    std::string orderId;
    std::string orderableId;
    OrderableModel line;
    CalculatedDiscountEntity details;
    std::optional<std::string> note;
    std::optional<DiscountAttribution> attribution;
    ManualLineDiscountSync manualSync = ManualLineDiscountSync::recalc;
    std::vector<std::pair<std::int64_t, std::string>> fieldValues;
    std::optional<std::string> priceListId;
    bool listChanged = false;
    bool refundPath = false;
    std::int64_t originalUnitPrice = 0;
    std::optional<VatModel> vatRate;
    ChildLineScope scope;
    std::shared_ptr<const UpdateChildOrderablesUseCase> children;
    std::shared_ptr<const CalculateVatUseCase> vat;
    std::shared_ptr<const LinePriceWriter> priceWriter;
    std::shared_ptr<const Clock> clock;
    std::shared_ptr<const ManualLineDiscountSyncer::Job> discounts;
    std::shared_ptr<const DiscountRemovalJob> clearing;
    std::optional<OrderTotalsStore> totals;

    static void writeLine(db::Executor& tx, const LineEditJob& job) {
        for (const auto& [fieldId, value] : job.fieldValues) {
            db::daos::OrderablesCheckoutFieldsDao::edit(tx, *job.clock, fieldId, value, job.orderableId);
        }
        if (job.listChanged) job.provider->setOrderablePriceList(tx, job.orderableId, job.priceListId);
        if (job.refundPath) {
            const OrderableModel current = job.provider->getOrderableById(tx, job.orderableId).value_or(job.line);
            if (current.notes && current.orderId) {
                const auto orderLines = job.provider->getOrderablesByOrderId(tx, *current.orderId);
                for (const auto& refunded : orderLines) {
                    if (refunded.id != current.notes || !refunded.quantity) continue;
                    std::int64_t others = 0;
                    for (const auto& other : orderLines) {
                        if (other.isRefund.value_or(0) == 1 && other.notes == current.notes &&
                            other.id != current.id) {
                            others += other.quantity.value_or(0);
                        }
                    }
                    if (*refunded.quantity < std::llabs(job.details.quantity) + others) {
                        throw RefundExceedsProcessedQuantityException::forQuantity(*refunded.quantity);
                    }
                    break;
                }
            }
            const Money undiscounted = job.details.unDiscountedTotalPrice();
            const std::int64_t refundVat = job.vat->call(job.vatRate, undiscounted);
            const std::int64_t quantity = std::llabs(job.details.quantity);
            job.provider->updateOrderableToRefund(tx, job.orderableId, quantity, std::llabs(undiscounted.toCents()),
                                              std::llabs(refundVat), std::llabs(job.details.unitPrice.toCents()));
            job.children->call(tx, job.scope, job.orderableId, quantity, true, current);
            return;
        }
        job.priceWriter->call(tx, *job.provider, job.details, job.note, job.orderableId, job.originalUnitPrice, job.vatRate);
        ChildDiscount childDiscount;
        childDiscount.discountType = job.details.discountType();
        childDiscount.discountPercentage = job.details.discountPercentage;
        job.children->call(tx, job.scope, job.orderableId, job.details.quantity, false, job.line, childDiscount);
        if (job.manualSync == ManualLineDiscountSync::explicitEdit) {
            ManualLineDiscountSyncer::applyManualEditIn(tx, *job.discounts, job.attribution, job.details, job.orderId, job.orderableId);
        } else {
            ManualLineDiscountSyncer::rescaleForRecalcIn(tx, *job.discounts, job.details, job.orderId, job.orderableId);
        }
    }

    static OrderWithDetails run(db::Executor& tx, LineEditJob job) {
        writeLine(tx, job);
        // The order's automatic discounts go (the state machine works them out again); the
        // line's own discount columns then follow its allocations.
        ClearDiscountsForOrderUseCase::clearIn(tx, *job.clearing, job.orderId);
        ManualLineDiscountSyncer::resyncLegacyColumnsIn(tx, *job.discounts, job.orderableId);
        return job.totals->storeByIdIn(tx, job.orderId);
    }
};

}  // namespace


UpdateOrderableUseCase::UpdateOrderableUseCase(Collaborators collaborators) : _c(std::move(collaborators)) {}

QCoro::Task<OrderWithDetails> UpdateOrderableUseCase::call(
    std::optional<std::vector<CheckoutFieldDto>> checkoutFields, catalogue::PricingCustomer customer,
    CalculatedDiscountEntity details, bool mayApplyPriceList, bool mayEditUnitPrice, std::int64_t locationId,
    std::optional<std::string> note, std::string orderableId, std::optional<DiscountAttribution> attribution,
    ManualLineDiscountSync manualSync, std::optional<PriceChoice> priceChoice) {
    if (details.quantity == 0) throw std::runtime_error(kZeroQuantity);
    // The checkout-field values are written with the line; a value that cannot be stored
    // refuses the edit before anything is written.
    std::vector<std::pair<std::int64_t, std::string>> fieldValues;
    for (const auto& field : checkoutFields.value_or(std::vector<CheckoutFieldDto>{})) {
        if (!field.value) throw std::invalid_argument("value must be a text");
        fieldValues.emplace_back(field.checkoutField.id, *field.value);
    }
    std::shared_ptr<const OrderableDataProvider> provider = _c.lines->getProvider();
    const std::optional<OrderableModel> found = co_await provider->getOrderableById(orderableId);
    if (!found) throw std::runtime_error(kNotFound);
    const OrderableModel line = *found;

    // Rows that are dropped rather than edited.
    const bool childFee = line.orderableType == OrderableTypeEnum::fee && line.parentOrderableId.has_value();
    if (isFreeItemRow(line) || childFee) co_return co_await _c.deleteLine->call(orderableId);

    _c.quantityCap->check(details, line.quantity.value_or(0));

    const bool isRefund = line.isRefund.value_or(0) == 1;
    std::int64_t price = details.unitPrice.toCents();
    if (details.quantity < 0 || isRefund) price = std::llabs(price);

    const std::optional<PriceChoice> confirmed = co_await _c.checkPrice->call(
        customer, mayApplyPriceList, mayEditUnitPrice, locationId, price, line, priceChoice);

    const std::int64_t originalUnitPrice = line.originalUnitPrice.value_or(line.unitPrice.value_or(price));
    std::optional<std::string> priceListId = line.priceListId;
    if (confirmed) {
        priceListId = confirmed->priceListId();
    } else if (line.unitPrice != price) {
        priceListId = std::nullopt;  // a typed price leaves the price list
    }

    if (details.quantity > 0 && !isRefund && details.lowersPrice()) {
        const pricing_storage::PriceListSwitches switches = co_await _c.switches->get();
        if (priceListId && !switches.takesDiscounts(priceListId)) {
            DiscountEntity plain;
            plain.quantity = details.quantity;
            plain.originalUnitPrice = details.originalUnitPrice;
            plain.quantityDivisor = details.quantityDivisor;
            plain.unitPrice = details.isFreeItemDiscountType ? details.originalUnitPrice : details.unitPrice;
            details = _c.calculate->call(plain);
        }
    }
    std::optional<VatModel> vat;
    if (line.orderableId && line.vatId) vat = _c.vats->getById(*line.vatId);

    if (details.quantity < 0 && line.orderableType == OrderableTypeEnum::menuItem && !isRefund) {
        throw std::runtime_error(kMenuItemRefund);
    }

    LineEditJob job;
    job.provider = provider;
    job.orderId = line.orderId.value_or("");
    job.orderableId = orderableId;
    job.line = line;
    job.details = details;
    job.note = note;
    job.attribution = attribution;
    job.manualSync = manualSync;
    job.fieldValues = std::move(fieldValues);
    job.priceListId = priceListId;
    job.listChanged = priceListId != line.priceListId;
    job.refundPath = details.quantity < 0 || isRefund;
    job.originalUnitPrice = originalUnitPrice;
    job.vatRate = vat;
    job.scope = _c.children->scope();
    job.children = _c.children;
    job.vat = _c.vat;
    job.priceWriter = _c.priceWriter;
    job.clock = _c.clock;
    // The line's manual discount is kept in step, and the order's totals stored, inside the
    // same transaction.
    job.discounts = _c.manualDiscounts->prepare();
    job.clearing = _c.clearDiscounts->prepare();
    job.totals = _c.totals->inJob();
    co_return co_await provider->runInTransaction(&LineEditJob::run, std::move(job));
}

// ---- ApplyOrderableDiscountUseCaseImp ----------------------------------------------------------

ApplyOrderableDiscountUseCaseImp::ApplyOrderableDiscountUseCaseImp(
    std::shared_ptr<pricing_storage::PriceListSwitchesCache> switches,
    std::shared_ptr<const DynamicOrderableDataProvider> lines, std::shared_ptr<UpdateOrderableUseCase> update)
    : _switches(std::move(switches)), _lines(std::move(lines)), _update(std::move(update)) {}

QCoro::Task<OrderWithDetails> ApplyOrderableDiscountUseCaseImp::call(
    std::optional<DiscountAttribution> attribution, std::optional<std::vector<CheckoutFieldDto>> checkoutFields,
    catalogue::PricingCustomer customer, CalculatedDiscountEntity details, bool hasOrderableApplyPriceListPermission,
    bool hasOrderableUnitPriceEditPermission, std::int64_t locationId, std::optional<std::string> note,
    std::string orderableId, std::optional<PriceChoice> priceChoice) {
    if (details.lowersPrice()) {
        std::optional<std::string> priceListId;
        if (priceChoice) {
            priceListId = priceChoice->priceListId();
        } else {
            const auto stored = co_await _lines->getProvider()->getOrderableById(orderableId);
            if (stored) priceListId = stored->priceListId;
        }
        const pricing_storage::PriceListSwitches switches = co_await _switches->get();
        if (priceListId && !switches.takesDiscounts(priceListId)) throw PriceListTakesNoDiscountException(orderableId);
    }
    co_return co_await _update->call(std::move(checkoutFields), std::move(customer), std::move(details),
                                     hasOrderableApplyPriceListPermission, hasOrderableUnitPriceEditPermission,
                                     locationId, std::move(note), std::move(orderableId), std::move(attribution),
                                     ManualLineDiscountSync::explicitEdit, std::move(priceChoice));
}

// ---- note and course ---------------------------------------------------------------------------

UpdateOrderableNoteUseCase::UpdateOrderableNoteUseCase(std::shared_ptr<const DynamicOrderableDataProvider> lines)
    : _lines(std::move(lines)) {}

QCoro::Task<std::int64_t> UpdateOrderableNoteUseCase::call(std::optional<std::string> note, std::string orderableId) {
    co_return co_await _lines->getProvider()->updateOrderableNote(std::move(note), std::move(orderableId));
}

MoveOrderableToCourseUseCase::MoveOrderableToCourseUseCase(std::shared_ptr<const DynamicOrderableDataProvider> lines)
    : _lines(std::move(lines)) {}

QCoro::Task<std::string> MoveOrderableToCourseUseCase::call(std::string orderableId, std::int64_t targetCourse) {
    if (targetCourse < 0) throw std::invalid_argument(kNegativeCourse);
    if (targetCourse == 0) throw std::invalid_argument(kCourseZero);
    auto provider = _lines->getProvider();
    const std::vector<OrderableModel> tree = co_await provider->getWithChildren(orderableId, true);
    if (tree.empty()) throw std::invalid_argument("Orderable with id " + orderableId + " not found");
    OrderableModel line = tree.front();
    for (const auto& row : tree) {
        if (row.id == orderableId) line = row;
    }
    if (line.orderableType != OrderableTypeEnum::menuItem) throw std::invalid_argument(kNotMenuItem);
    if (line.course.value_or(0) == 0) throw std::invalid_argument(kFromCourseZero);
    if (line.isProcessed.value_or(0) == 1) throw std::logic_error("Cannot move processed orderable " + orderableId);
    if (!line.orderId || line.orderId->empty()) {
        throw std::logic_error("Order id is missing for orderable " + orderableId);
    }
    if (line.course != targetCourse) {
        std::vector<std::string> ids;
        for (const auto& row : tree) {
            if (row.id) ids.push_back(*row.id);
        }
        co_await provider->updateOrderablesCourseByIds(targetCourse, std::move(ids));
    }
    co_return *line.orderId;
}

}  // namespace brelo::ordering
