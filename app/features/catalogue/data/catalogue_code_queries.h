#pragma once

// The look-ups that turn a scanned or typed code into SKU code records and priced variants.
// Synchronous functions run inside a job on the executor they are given; the GUI thread sends
// them with the database's one-line form (`co_await db.read(&CatalogueCodeQueries::fn, …)`).
// A caller that needs one record takes the first row, so the order of `getSkuModelByCode`
// decides which record a code resolves to. "CUSTOM_WEIGHT" and "CUSTOM_PRICE" are the types
// of codes printed on scale labels.

#include "app/database/executor.h"
#include "app/features/catalogue/domain/catalogue_models.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::catalogue {

class CatalogueCodeQueries {
public:
    CatalogueCodeQueries() = delete;

    // The live rows of exactly this code (case-sensitive, every type), label types first,
    // then by id.
    static std::vector<SkuCodeModel> getSkuModelByCode(db::Executor& executor, const std::string& code);
    // The live label rows ("CUSTOM_WEIGHT", "CUSTOM_PRICE") of a normalised code, by id.
    static std::vector<SkuCodeModel> getLabelSkuModelByNormalizedCode(db::Executor& executor,
                                                                      const std::string& normalizedCode);
    // The live codes of a variant, label types left out ("SUPREF" included); unordered.
    static std::vector<SkuCodeModel> getSkuCodeByProductVariantId(db::Executor& executor, std::int64_t variantId);
    // The live "CUSTOM_WEIGHT" codes of the variants; no statement for no ids.
    static std::vector<SkuCodeModel> getWeightLabelSkuCodesByVariantIds(db::Executor& executor,
                                                                        const std::vector<std::int64_t>& variantIds);
    // The distinct live codes of a normalised code (absent: NULL, which matches nothing),
    // "SUPREF" and the label types left out.
    static std::vector<std::string> skuCodesByNormalizedCode(db::Executor& executor,
                                                             const std::optional<std::string>& normalizedCode);
    // The distinct live codes equal to `code` once leading "0"s are removed from both, each
    // as stored; `code` must be digits only with one digit other than "0". "SUPREF" and the
    // label types left out.
    static std::vector<std::string> skuCodesIgnoringLeadingZeros(db::Executor& executor, const std::string& code);
    // The number of the variant's live codes (other than "SUPREF") whose code is `code` or
    // whose normalised code is `normalizedCode` (absent: the code alone counts).
    static std::int64_t isSkuCodeOnVariant(db::Executor& executor, std::int64_t variantId, const std::string& code,
                                           const std::optional<std::string>& normalizedCode);
    // The live variants of live products behind the live codes of this text ("SUPREF" left
    // out), with their starting price for the location, till and customer; a variant without
    // a VAT row is left out. `code` of each record is its VAT rate's code.
    static std::vector<ProductVariantModel> productVariantsBySKU(db::Executor& executor, std::int64_t locationId,
                                                                 std::int64_t posDeviceId,
                                                                 const PricingCustomer& customer,
                                                                 const std::string& code);

    // The tables `productVariantsBySKU` reads, for a watched form.
    static const std::vector<std::string>& productVariantsBySkuTables();
};

}  // namespace brelo::catalogue
