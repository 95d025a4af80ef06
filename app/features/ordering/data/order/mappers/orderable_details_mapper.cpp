#include "app/features/ordering/data/order/mappers/orderable_details_mapper.h"

#include "app/database/read_memo.h"
#include "app/features/catalogue/data/addons_dao.h"
#include "app/features/catalogue/data/catalogue_code_queries.h"
#include "app/features/catalogue/data/fees_dao.h"
#include "app/features/catalogue/data/inventory_items_dao.h"
#include "app/features/catalogue/data/menu_items_dao.h"
#include "app/features/catalogue/data/products_dao.h"
#include "app/features/catalogue/data/variants_dao.h"
#include "app/features/device_storage/data/production_messages_dao.h"
#include "app/features/order_storage/data/orderables_checkout_fields_dao.h"
#include "app/features/ordering/data/order/mappers/order_read_sources.h"
#include "app/features/ordering/data/order/mappers/read_wave.h"
#include "app/features/ordering/domain/collaborators/order_read_sources.h"
#include "app/features/pricing_storage/data/discounts_dao.h"
#include "app/features/pricing_storage/data/memberships_dao.h"

#include <charconv>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>

namespace brelo::ordering {

namespace {

using db::OrderableTypeEnum;

// The whole decimal integer of the text, else none.
std::optional<std::int64_t> lineMapperParsedId(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* first = text->data();
    const char* last = first + text->size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

// The ids gathered from the rows in one pass.
struct LineMapperIds {
    std::vector<std::int64_t> variants;
    std::vector<std::int64_t> menuItems;
    std::vector<std::int64_t> fees;
    std::vector<std::int64_t> discounts;
    std::vector<std::string> addons;
    std::vector<std::string> messages;
    std::vector<std::string> lines;
    std::vector<std::optional<std::int64_t>> parsed;  // per row
};

LineMapperIds lineMapperExtractIds(const std::vector<order_storage::OrderableModel>& rows) {
    LineMapperIds ids;
    ids.parsed.reserve(rows.size());
    ids.lines.reserve(rows.size());
    for (const auto& row : rows) {
        if (!row.id) throw std::invalid_argument("Every order line must have an id");
        ids.lines.push_back(*row.id);
        std::optional<std::int64_t> parsed;
        if (row.orderableId && row.orderableType) {
            switch (*row.orderableType) {
            case OrderableTypeEnum::variant:
            case OrderableTypeEnum::menuItem:
            case OrderableTypeEnum::fee:
            case OrderableTypeEnum::discount:
                parsed = lineMapperParsedId(row.orderableId);
                if (parsed) {
                    auto& list = *row.orderableType == OrderableTypeEnum::variant    ? ids.variants
                                 : *row.orderableType == OrderableTypeEnum::menuItem ? ids.menuItems
                                 : *row.orderableType == OrderableTypeEnum::fee      ? ids.fees
                                                                                     : ids.discounts;
                    list.push_back(*parsed);
                }
                break;
            case OrderableTypeEnum::addon: ids.addons.push_back(*row.orderableId); break;
            case OrderableTypeEnum::productionMessage: ids.messages.push_back(*row.orderableId); break;
            default: break;
            }
        }
        ids.parsed.push_back(parsed);
    }
    return ids;
}

}  // namespace

OrderableDetailsMapper::OrderableDetailsMapper(std::shared_ptr<PriceListSwitchesSource> switches,
                                               std::shared_ptr<const ScaleLabelReader> labels)
    : _switches(std::move(switches)), _labels(std::move(labels)) {}

namespace {

// What the lines' catalogue records say: read in two waves (the second needs the products
// of the variants the first found). None of it comes from the sale's own tables, so an edit
// of the sale leaves it standing and the next read model takes the kept copy.
struct LineCatalogue {
    std::map<std::int64_t, db::Variant> variants;
    std::map<std::int64_t, db::MenuItem> menuItems;
    std::map<std::int64_t, db::InventoryItem> stock;
    std::map<std::int64_t, catalogue::FeesModel> fees;
    std::map<std::int64_t, pricing_storage::DiscountModel> discounts;
    std::map<std::string, catalogue::AddonGroupItemModel> addons;
    std::map<std::int64_t, std::vector<catalogue::VariantTypeOptionModel>> optionsByVariant;
    std::set<std::int64_t> weighted;
    std::map<std::int64_t, catalogue::ProductModel> products;
    std::map<std::int64_t, catalogue::MenuItemModel> menuItemModels;
    db::daos::ProductionMessagesDao::ModelsById messages;
    std::set<std::int64_t> membershipVariants;
    std::map<std::int64_t, std::set<std::string>> labelCodes;
    pricing_storage::PriceListSwitches switches;
};

// The tables a sale's edits write (and its payments): the catalogue reads never look at them.
const std::vector<std::string_view>& saleTables() {
    static const std::vector<std::string_view> tables{
        "orders",           "orderables",   "orderables_checkout_fields", "discount_allocations",
        "discount_applications", "discount_limit_approvals", "local_order_discount_removals",
        "transactions",     "transaction_orderables", "sync_outbox", "sequence_counters",
        "sequential_order_numbers", "local_queue"};
    return tables;
}

// Both waves of catalogue reads; a failed read fails the whole read (ReadWaveError).
LineCatalogue readCatalogue(db::Executor& executor, PriceListSwitchesSource& switchesSource, bool withStock,
                            std::int64_t locationId, const LineMapperIds& ids) {
    LineCatalogue out;
    std::vector<catalogue::VariantTypeOptionModel> options;
    {
        ReadWave wave;
        wave.run("variants", [&] { out.variants = catalogue::VariantsDao::getByIds(executor, ids.variants); });
        wave.run("menu items", [&] { out.menuItems = catalogue::MenuItemsDao::getByIds(executor, ids.menuItems); });
        if (withStock) {
            wave.run("stock", [&] {
                out.stock = catalogue::InventoryItemsDao::getByVariantIdsAndLocation(executor, ids.variants, locationId);
            });
        }
        wave.run("fees", [&] { out.fees = db::daos::FeesDao::getByIds(executor, ids.fees); });
        // Deleted discounts and add-ons are read too: their lines stay stored and synced, so
        // they stay in the sale and its totals.
        wave.run("discounts", [&] {
            out.discounts = pricing_storage::DiscountsDao::getByIdsAsMapWithTrashed(executor, ids.discounts);
        });
        wave.run("add-ons", [&] { out.addons = catalogue::AddonsDao::getByIdsAsMapWithTrashed(executor, ids.addons); });
        wave.run("variant options", [&] {
            options = catalogue::VariantsDao::getVariantTypeOptionsByVariantIds(executor, ids.variants);
        });
        wave.run("weighed variants", [&] {
            if (ids.variants.empty()) return;
            for (const auto& model : catalogue::VariantsDao::getProductVariantsByMeasurementUnitType(executor, ids.variants)) {
                out.weighted.insert(model.id);
            }
        });
        wave.finish();
    }
    for (auto& option : options) {
        if (option.productVariantId) out.optionsByVariant[*option.productVariantId].push_back(std::move(option));
    }

    std::vector<std::int64_t> productIds;
    {
        std::set<std::int64_t> seen;
        for (const auto& [id, variant] : out.variants) {
            if (seen.insert(variant.productId).second) productIds.push_back(variant.productId);
        }
    }
    {
        ReadWave wave;
        wave.run("products", [&] {
            for (auto& product : catalogue::ProductsDao::getProductsByProductIds(executor, productIds, /*withTrashed=*/true)) {
                if (product.id) out.products.insert_or_assign(*product.id, std::move(product));
            }
        });
        wave.run("menu item models", [&] {
            if (ids.menuItems.empty()) return;
            for (auto& model : catalogue::MenuItemsDao::findMenuItemsByIds(executor, ids.menuItems)) {
                if (model.id) out.menuItemModels.insert_or_assign(*model.id, std::move(model));
            }
        });
        wave.run("production messages", [&] {
            out.messages = db::daos::ProductionMessagesDao::getByIdsAsMap(executor, ids.messages);
        });
        wave.run("membership variants", [&] {
            if (ids.variants.empty()) return;
            out.membershipVariants = pricing_storage::MembershipsDao::getMembershipVariantIds(executor);
        });
        wave.run("weight-label codes", [&] {
            for (const auto& code : catalogue::CatalogueCodeQueries::getWeightLabelSkuCodesByVariantIds(executor, ids.variants)) {
                if (code.productVariantId) out.labelCodes[*code.productVariantId].insert(code.code);
            }
        });
        wave.run("price-list switches", [&] { out.switches = switchesSource.switches(executor); });
        wave.finish();
    }
    return out;
}

template <typename Id>
void appendIds(std::string& key, char tag, const std::vector<Id>& ids) {
    key += tag;
    for (const auto& id : ids) {
        if constexpr (std::is_same_v<Id, std::string>) {
            key += std::to_string(id.size());
            key += ':';
            key += id;
        } else {
            key += std::to_string(id);
        }
        key += ',';
    }
    key += '|';
}

}  // namespace

std::vector<OrderableWithDetailsDto> OrderableDetailsMapper::mapToDetails(
    db::Executor& executor, bool withStock, std::int64_t locationId, const std::string& orderId,
    const std::vector<order_storage::OrderableModel>& lines) {
    if (lines.empty()) return {};
    const LineMapperIds ids = lineMapperExtractIds(lines);

    std::string key;
    appendIds(key, 'v', ids.variants);
    appendIds(key, 'm', ids.menuItems);
    appendIds(key, 'f', ids.fees);
    appendIds(key, 'd', ids.discounts);
    appendIds(key, 'a', ids.addons);
    appendIds(key, 'p', ids.messages);
    key += withStock ? "stock@" + std::to_string(locationId) : std::string("no stock");
    const auto catalogue = db::memoisedShared<LineCatalogue>(
        executor, key, [&](db::Executor& ex) { return readCatalogue(ex, *_switches, withStock, locationId, ids); }, saleTables());
    const auto& variants = catalogue->variants;
    const auto& menuItems = catalogue->menuItems;
    const auto& stock = catalogue->stock;
    const auto& fees = catalogue->fees;
    const auto& discounts = catalogue->discounts;
    const auto& addons = catalogue->addons;
    const auto& optionsByVariant = catalogue->optionsByVariant;
    const auto& weighted = catalogue->weighted;
    const auto& products = catalogue->products;
    const auto& menuItemModels = catalogue->menuItemModels;
    const auto& messages = catalogue->messages;
    const auto& membershipVariants = catalogue->membershipVariants;
    const auto& labelCodes = catalogue->labelCodes;
    const auto& switches = catalogue->switches;

    // ---- the sale's own records: which lines are paid, their checkout fields
    std::set<std::string> paid;
    std::vector<order_storage::OrderableCheckoutFieldWithCheckOutFieldDTO> checkoutFields;
    {
        ReadWave wave;
        wave.run("paid lines", [&] {
            for (auto& id : OrderPaymentReads::paidOrderableIds(executor, orderId)) paid.insert(std::move(id));
        });
        wave.run("checkout fields", [&] {
            checkoutFields = db::daos::OrderablesCheckoutFieldsDao::getCheckoutFields(executor, ids.lines);
        });
        wave.finish();
    }

    // ---- join in memory
    std::map<std::string, std::vector<OrderableCheckoutFieldWithCheckOutFieldDTO>> fieldsByLine;
    for (const auto& field : checkoutFields) {
        if (!field.value.orderableId) continue;
        fieldsByLine[*field.value.orderableId].push_back(OrderableCheckoutFieldWithCheckOutFieldDTO::fromJson(field.toJson()));
    }
    static const std::set<std::string> noCodes;

    std::vector<OrderableWithDetailsDto> out;
    out.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& row = lines[i];
        const auto& parsed = ids.parsed[i];
        const bool isPaid = paid.contains(*row.id);
        if (!row.orderableType) continue;
        switch (*row.orderableType) {
        case OrderableTypeEnum::variant: {
            if (!parsed) break;
            const auto variant = variants.find(*parsed);
            if (variant == variants.end()) break;
            const auto product = products.find(variant->second.productId);
            if (product == products.end()) break;
            OrderableVariant line{.orderable = row, .variant = VariantDto::fromRow(variant->second), .product = product->second};
            line.isPaid = isPaid;
            if (const auto item = stock.find(*parsed); item != stock.end()) line.inventoryItem = InventoryItemDto::fromRow(item->second);
            line.isWeighted = weighted.contains(*parsed);
            line.isMembership = membershipVariants.contains(*parsed);
            const bool isRefund = row.isRefund.value_or(0) == 1;
            const auto codes = labelCodes.find(*parsed);
            const auto& variantCodes = codes == labelCodes.end() ? noCodes : codes->second;
            if (!isRefund && row.barcode && !variantCodes.empty()) {
                line.isWeightLabel = _labels->isWeightLabel(*row.barcode, variantCodes);
                line.isTotalLabel = !line.isWeightLabel && _labels->isTotalLabel(*row.barcode, variantCodes);
            }
            line.listTakesDiscounts = switches.takesDiscounts(row.priceListId);
            if (const auto fields = fieldsByLine.find(*row.id); fields != fieldsByLine.end()) line.checkoutFields = fields->second;
            if (const auto found = optionsByVariant.find(*parsed); found != optionsByVariant.end()) {
                line.variantTypeOptions = found->second;
            }
            out.emplace_back(std::move(line));
            break;
        }
        case OrderableTypeEnum::menuItem: {
            if (!parsed) break;
            const auto item = menuItems.find(*parsed);
            if (item == menuItems.end()) break;
            OrderableMenuItem line{.orderable = row, .menuItem = MenuItemDto::fromRow(item->second)};
            line.isPaid = isPaid;
            if (const auto model = menuItemModels.find(*parsed); model != menuItemModels.end()) line.menuItemModel = model->second;
            line.listTakesDiscounts = switches.takesDiscounts(row.priceListId);
            out.emplace_back(std::move(line));
            break;
        }
        case OrderableTypeEnum::fee: {
            catalogue::FeesModel fee;
            if (const auto found = parsed ? fees.find(*parsed) : fees.end(); found != fees.end()) {
                fee = found->second;
            } else {
                fee.id = parsed;
            }
            out.emplace_back(OrderableFee{.orderable = row, .feeModel = std::move(fee), .isPaid = isPaid});
            break;
        }
        case OrderableTypeEnum::discount: {
            pricing_storage::DiscountModel discount;
            if (const auto found = parsed ? discounts.find(*parsed) : discounts.end(); found != discounts.end()) {
                discount = found->second;
            } else {
                // Gone from the catalogue altogether: what the line itself stored.
                discount.id = parsed;
                discount.type = row.discountType;
                discount.amount = row.discountAmount;
            }
            out.emplace_back(OrderableDiscount{.orderable = row, .discountModel = std::move(discount), .isPaid = isPaid});
            break;
        }
        case OrderableTypeEnum::addon: {
            catalogue::AddonGroupItemModel addon;
            const auto found = row.orderableId ? addons.find(*row.orderableId) : addons.end();
            if (found != addons.end()) {
                addon = found->second;
            } else {
                addon.id = row.orderableId;
                addon.name = row.productName;
                addon.price = row.unitPrice;
                addon.vatId = row.vatId;
            }
            out.emplace_back(OrderableAddOn{.orderable = row, .addonGroupItem = std::move(addon), .isPaid = isPaid});
            break;
        }
        case OrderableTypeEnum::tip: out.emplace_back(OrderableTip{.orderable = row, .isPaid = isPaid}); break;
        case OrderableTypeEnum::productionMessage: {
            db::models::ProductionMessageModel message;
            const auto* found = row.orderableId ? messages.find(*row.orderableId) : nullptr;
            if (found) {
                message = *found;
            } else {
                message.id = row.orderableId;
                message.name = row.productName;
            }
            out.emplace_back(OrderableProductionMessage{.orderable = row, .productionMessageModel = std::move(message), .isPaid = isPaid});
            break;
        }
        default: break;
        }
    }
    return out;
}

}  // namespace brelo::ordering
