#include "app/features/ordering/data/line_additions/addition_reads.h"

#include "app/data/shared_data_provider.h"
#include "app/database/daos/dao_support.h"
#include "app/features/catalogue/data/catalogue_addon_queries.h"
#include "app/features/catalogue/data/catalogue_code_queries.h"
#include "app/features/catalogue/data/catalogue_variant_queries.h"
#include "app/features/catalogue/data/variants_dao.h"
#include "app/features/ordering/data/repositories/transaction_orderables_dao.h"
#include "app/features/ordering/domain/line_additions/line_addition_hooks.h"
#include "app/features/ordering/domain/line_additions/scale_label_code.h"
#include "app/features/ordering/domain/quantities/measurement_unit_resolver.h"

namespace brelo::ordering::addition_reads {

namespace {

using catalogue::CatalogueCodeQueries;

std::optional<db::SkuTypeEnum> typeOfFirst(const std::vector<catalogue::SkuCodeModel>& rows) {
    if (rows.empty()) return std::nullopt;
    return rows.front().type;
}

bool isCodeOnVariant(db::Executor& executor, const std::string& code, std::int64_t variantId) {
    return CatalogueCodeQueries::isSkuCodeOnVariant(executor, variantId, code, normalizedCodeOf(code)) > 0;
}

}  // namespace

std::optional<db::SkuTypeEnum> scaleLabelType(db::Executor& executor, const std::string& barcode,
                                              std::int64_t variantId) {
    const ScaleLabelCode code(barcode);
    if (!code.isWeighted() || !code.isValid()) return std::nullopt;
    if (isCodeOnVariant(executor, barcode, variantId)) return std::nullopt;
    std::optional<db::SkuTypeEnum> type;
    if (const auto normalized = code.normalizedSku()) {
        type = typeOfFirst(CatalogueCodeQueries::getLabelSkuModelByNormalizedCode(executor, *normalized));
    }
    if (!type) type = typeOfFirst(CatalogueCodeQueries::getSkuModelByCode(executor, code.sku()));
    if (type == db::SkuTypeEnum::customWeight || type == db::SkuTypeEnum::customPrice) return type;
    return std::nullopt;
}

bool isTotalLabelFor(db::Executor& executor, const TotalLabelFlags& flags, const std::string& barcode,
                     std::int64_t variantId) {
    const auto plu = flags.scalePluOfTotal(barcode);
    const ScaleLabelCode code(barcode);
    if (!plu || !code.embeddedValue()) return false;
    if (isCodeOnVariant(executor, barcode, variantId)) return false;
    if (typeOfFirst(CatalogueCodeQueries::getSkuModelByCode(executor, code.sku()))) return false;
    return isCodeOnVariant(executor, *plu, variantId);
}

std::optional<TotalLabel> totalLabelOf(db::Executor& executor, const TotalLabelFlags& flags,
                                       const std::string& barcode, std::int64_t variantId, std::int64_t locationId,
                                       std::int64_t posDeviceId) {
    const auto total = ScaleLabelCode(barcode).embeddedValue();
    if (!total) return std::nullopt;
    if (!isTotalLabelFor(executor, flags, barcode, variantId)) return std::nullopt;
    const auto priced = catalogue::VariantsDao::getVariantWithLocationPrice(executor, catalogue::PricingCustomer{},
                                                                           locationId, posDeviceId, variantId);
    if (!priced) return std::nullopt;
    const auto variant = catalogue::productVariantFromVariant(priced->variant);
    if (!variant.unitPrice) return std::nullopt;
    return TotalLabel{.locationPrice = *variant.unitPrice, .total = *total};
}

ResolvedQuantityUnit variantUnit(db::Executor& executor, std::int64_t variantId) {
    return MeasurementUnitResolver::resolve(
        db::daos::singleOrNone(catalogue::CatalogueVariantQueries::getVariantQuantityUnit(executor, variantId)));
}

ResolvedQuantityUnit menuItemUnit(db::Executor& executor, std::int64_t menuItemId) {
    return MeasurementUnitResolver::resolveForMenuItem(
        db::daos::singleOrNone(catalogue::CatalogueAddonQueries::getMenuItemQuantityUnit(executor, menuItemId)));
}

std::set<std::string> paidLineIds(db::Executor& executor, const std::vector<std::string>& lineIds) {
    if (lineIds.empty()) return {};
    return TransactionOrderablesDao::getPaidOrderableIds(executor, lineIds);
}

}  // namespace brelo::ordering::addition_reads
