#include "app/features/ordering/domain/gift_receipts/gift_receipt_ticket_factory.h"

#include "app/features/ordering/domain/gift_receipts/gift_receipt_lookup_dto.h"
#include "app/features/ordering/domain/models/order_with_details.h"

#include <cstdlib>

namespace brelo::ordering {

GiftReceiptTicketFactory::GiftReceiptTicketFactory(Settings settings) : _settings(std::move(settings)) {}

PrintGiftReceiptDto GiftReceiptTicketFactory::call(const std::string& code, std::optional<std::int64_t> expiresAt,
                                                   const std::optional<std::string>& message,
                                                   const OrderableWithDetailsDto& line, const OrderWithDetails& order,
                                                   const std::optional<GiftReceiptTemplate>& receiptTemplate,
                                                   std::optional<std::int64_t> reprintedAt) const {
    const LineEnvironment environment = _settings.environment ? _settings.environment() : LineEnvironment{};
    PrintGiftReceiptDto ticket;
    ticket.code = code;
    ticket.productTitle = line.title(environment);
    ticket.variantOptions = line.variantOptionsLabel();
    ticket.partTitles = partTitles(line, order);
    for (const auto& addon : order.getChildAddonsForItem(line.id())) ticket.addonTitles.push_back(addon.title(environment));
    for (const auto& fee : order.getLineFeesForItem(line.id())) ticket.feeTitles.push_back(fee.title(environment));
    ticket.orderNo = order.order.orderNo;
    ticket.orderId = order.id();
    ticket.giftReceiptMessage = message;
    ticket.expiresAt = expiresAt;
    ticket.reprintedAt = reprintedAt;
    ticket.receiptTemplate = receiptTemplate;
    return ticket;
}

PrintGiftReceiptDto GiftReceiptTicketFactory::fromLookup(const std::optional<std::string>& message,
                                                         const std::optional<std::string>& orderNo,
                                                         const std::string& title, const GiftReceiptLookupDto& receipt,
                                                         const std::optional<GiftReceiptTemplate>& receiptTemplate,
                                                         std::int64_t reprintedAt) const {
    PrintGiftReceiptDto ticket;
    ticket.code = receipt.code;
    ticket.productTitle = title;
    ticket.variantOptions = receipt.sourceVariantOptions;
    for (const auto& child : receipt.sourceChildren) {
        if (!child.productName) continue;
        if (child.orderableType == db::OrderableTypeEnum::addon) ticket.addonTitles.push_back(*child.productName);
        if (child.orderableType == db::OrderableTypeEnum::fee) ticket.feeTitles.push_back(*child.productName);
    }
    ticket.orderNo = orderNo;
    ticket.orderId = receipt.orderId;
    ticket.giftReceiptMessage = message;
    ticket.expiresAt = receipt.expiresAt;
    ticket.reprintedAt = reprintedAt;
    ticket.receiptTemplate = receiptTemplate;
    return ticket;
}

std::vector<std::string> GiftReceiptTicketFactory::partTitles(const OrderableWithDetailsDto& line,
                                                              const OrderWithDetails& order) const {
    std::vector<std::string> titles;
    if (!line.orderable().compositionId) return titles;
    if (!_settings.packPartsPrinted || !_settings.packPartsPrinted()) return titles;
    const LineEnvironment environment = _settings.environment ? _settings.environment() : LineEnvironment{};
    const std::int64_t packs = std::llabs(line.orderable().quantity.value_or(1));
    for (const auto& part : order.getChildrenForItem(line.id())) {
        if (!part.isNotDeleted() || !part.is<OrderableVariant>()) continue;
        const std::int64_t partQuantity = std::llabs(part.orderable().quantity.value_or(1));
        const std::int64_t perPack = packs == 0 ? 0 : partQuantity / packs;
        const std::string title = part.title(environment);
        if (part.isShownAsMeasure(environment)) {
            titles.push_back(part.formatQuantity(perPack, environment) + " " + title);
        } else if (perPack < 2) {
            titles.push_back(title);
        } else {
            titles.push_back(std::to_string(perPack) + " x " + title);
        }
    }
    return titles;
}

}  // namespace brelo::ordering
