#include "app/data/shared_data_provider.h"

#include <algorithm>
#include <set>

namespace brelo {

namespace {

bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<std::string> normalizedCodeOf(std::string_view code) {
    const auto first = code.find_first_not_of('0');
    const std::string_view rest = first == std::string_view::npos ? std::string_view() : code.substr(first);
    // An all-zero code leaves nothing after its zeros and so has no normalised form.
    if (rest.empty() || !allDigits(rest) || rest.size() >= 15) return std::nullopt;
    return std::string(14 - rest.size(), '0') + std::string(rest);
}

SharedDataProvider::SharedDataProvider(std::shared_ptr<CatalogueQueries> queries, std::shared_ptr<DeviceRoleState> deviceRole)
    : _queries(std::move(queries)), _deviceRole(std::move(deviceRole)) {}

QCoro::Task<std::vector<ProductVariantModel>> SharedDataProvider::productVariantsBySKU(std::string code,
                                                                                      PricingCustomer customer) {
    const PriceScope scope{_deviceRole->locationId(), _deviceRole->posDeviceId(), customer};
    co_return co_await _queries->productVariantsBySku(std::move(code), scope);
}

QCoro::Task<std::vector<ProductVariantModel>> SharedDataProvider::variantsOfCodes(std::vector<std::string> codes,
                                                                                 PricingCustomer customer) {
    // Every code's query is started before any is awaited, so they run together.
    std::vector<QCoro::Task<std::vector<ProductVariantModel>>> pending;
    pending.reserve(codes.size());
    for (const auto& code : codes) pending.push_back(productVariantsBySKU(code, customer));
    std::vector<ProductVariantModel> merged;
    std::set<std::int64_t> seen;
    for (auto& task : pending) {
        for (auto& variant : co_await std::move(task)) {
            if (!variant.id || seen.insert(*variant.id).second) merged.push_back(std::move(variant));
        }
    }
    co_return merged;
}

QCoro::Task<std::vector<ProductVariantModel>> SharedDataProvider::productVariantsBySKUIgnoringLeadingZeros(
    std::string code, PricingCustomer customer) {
    if (code.empty() || !allDigits(code) || code.find_first_not_of('0') == std::string::npos) {
        co_return std::vector<ProductVariantModel>{};
    }
    std::vector<std::string> codes = co_await _queries->skuCodesIgnoringLeadingZeros(code);
    if (codes.empty()) co_return std::vector<ProductVariantModel>{};
    co_return co_await variantsOfCodes(std::move(codes), customer);
}

QCoro::Task<std::vector<ProductVariantModel>> SharedDataProvider::productVariantsByNormalizedCode(
    std::string code, PricingCustomer customer) {
    const std::optional<std::string> normalized = normalizedCodeOf(code);
    if (!normalized) co_return std::vector<ProductVariantModel>{};
    std::vector<std::string> codes = co_await _queries->skuCodesByNormalizedCode(*normalized);
    if (std::find(codes.begin(), codes.end(), code) != codes.end()) codes = {code};
    if (codes.empty()) co_return std::vector<ProductVariantModel>{};
    co_return co_await variantsOfCodes(std::move(codes), customer);
}

QCoro::Task<std::vector<MenuItemModel>> SharedDataProvider::findMenuItemsByIds(std::vector<std::int64_t> ids) {
    if (ids.empty()) co_return std::vector<MenuItemModel>{};
    co_return co_await _queries->menuItemsByIds(std::move(ids));
}

}  // namespace brelo
