#pragma once

// The gift-receipt calls of the back-office web service, on the shared back-office client.

#include "app/features/ordering/domain/gift_receipts/gift_receipt_api_repository.h"

#include <memory>

namespace brelo {
class ApiClient;
class Clock;
}  // namespace brelo

namespace brelo::ordering {

class GiftReceiptApiRepositoryImp final : public GiftReceiptApiRepository {
public:
    static constexpr const char* kPath = "/api/pos/v1/gift-receipts";

    GiftReceiptApiRepositoryImp(std::shared_ptr<ApiClient> api, std::shared_ptr<const Clock> clock);

    QCoro::Task<std::optional<GiftReceiptLookupDto>> lookupByCode(std::string code) override;
    QCoro::Task<std::vector<GiftReceiptLookupDto>> listByOrder(std::string orderId) override;
    QCoro::Task<GiftReceiptLookupDto> postReturn(GiftReceiptReturnPost request) override;

private:
    std::shared_ptr<ApiClient> _api;
    std::shared_ptr<const Clock> _clock;
};

}  // namespace brelo::ordering
