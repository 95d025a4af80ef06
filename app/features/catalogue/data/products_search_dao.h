#pragma once

#include "app/database/executor.h"
#include "app/features/catalogue/domain/catalogue_models.h"
#include "app/features/catalogue/domain/search_models.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brelo::catalogue {

// The register's search: the products and menu items that match a text, each with the
// starting price a new line would get here, on this till, for this customer. One read-only
// statement, run once (never watched); the GUI thread sends it with the database's one-line
// form (`co_await db.read(&ProductsSearchDao::search, text, locationId, customer, posDeviceId)`).
class ProductsSearchDao {
public:
    ProductsSearchDao() = delete;

    // Products by the words of `text` in their title (texts of 3 or more characters, every
    // word a substring, through the full-text index), by a substring of the title (shorter
    // texts) or by a code beginning with `text`; then menu items offered at the location by
    // their name, alike. At most 50 products (an exact code first, then an exact title), then
    // at most 50 menu items (an exact name first).
    static std::vector<ProductsSearchDto> search(db::Executor& executor, const std::string& text,
                                                 std::int64_t locationId, const PricingCustomer& customer,
                                                 std::int64_t posDeviceId);

    // The variant names of a hit from their stored JSON array: none for NULL; only the texts
    // that are not blank (kept untrimmed), the first of equal ones, sorted by character code.
    static std::vector<std::string> decodeVariantNames(const std::optional<std::string>& json);

    // The statement: ?1 the text, ?2 the location, ?3 and ?4 the customer's user and company
    // ids, ?5 the till, ?6 the text as a full-text query (`db::ftsMatchText`), then the bounds
    // of `codeRanges` ranges of codes that hold every code the text begins (?7 and ?8, …), which
    // let the code index narrow the codes LIKE tests. Without `withFullText` (a text with no
    // word, or with a word of fewer than three characters) the full-text indexes are not read
    // and ?6 is NULL.
    static const std::string& searchSql(bool withFullText, std::size_t codeRanges);
};

}  // namespace brelo::catalogue
