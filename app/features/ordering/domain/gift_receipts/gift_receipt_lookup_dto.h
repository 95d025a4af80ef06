#pragma once

// A gift receipt as the back office describes it, with its wire form, and the refusals the
// back office gives when a gift receipt is returned. Amounts are minor units of the gift
// receipt's currency for ONE unit of the covered line; times are µs since the epoch (UTC).

#include "app/database/generated/enums.h"
#include "app/features/order_storage/domain/order_models.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace brelo {
class Clock;
}

namespace brelo::ordering {

using GiftReceiptStateEnum = db::GiftReceiptStateEnum;

// A gift-receipt answer of the back office that cannot be read.
class GiftReceiptFormatException : public std::runtime_error {
public:
    explicit GiftReceiptFormatException(const std::string& message) : std::runtime_error(message) {}
};

struct GiftReceiptLookupDto {
    std::string id;
    std::string code;
    std::int64_t unitValuePaid = 0;
    std::int64_t unitVatAmount = 0;
    std::optional<std::int64_t> unitFeeAmount;
    std::optional<std::int64_t> unitFeeVatAmount;
    std::optional<std::int64_t> unitTotalValuePaid;
    std::string currency;  // empty when the back office sends none
    GiftReceiptStateEnum state = GiftReceiptStateEnum::issued;
    bool isExpired = false;  // the back office's flag; the till decides with isPastExpiry
    std::int64_t issuedAt = 0;
    std::string orderId;
    std::string sourceOrderableId;
    std::optional<std::int64_t> expiresAt;  // none: never expires
    std::optional<std::int64_t> returnedAt;
    std::optional<std::string> returnedOrderId;
    std::optional<std::string> returnedOrderableId;
    // The covered line and its child lines as far as a refund line needs them.
    std::optional<order_storage::OrderableModel> sourceOrderable;
    std::vector<order_storage::OrderableModel> sourceChildren;
    std::optional<std::string> sourceTitle;
    std::optional<std::string> sourceVariantOptions;  // option values joined by ", "

    // True when there is an expiry earlier than now.
    bool isPastExpiry(const Clock& clock) const;
    // The unit value plus every child's unit price when there are children; otherwise the
    // unit total paid, or the unit value without one.
    std::int64_t unitTotalPaidWithFees() const;
    bool hasChargesBeyondItem() const { return unitTotalPaidWithFees() != unitValuePaid; }

    // Reads one gift-receipt object of the back office; `now` is the issue time when it sends
    // none. Throws GiftReceiptFormatException for an object it cannot read.
    static GiftReceiptLookupDto fromJson(const nlohmann::ordered_json& json, std::int64_t now);
    // The serialised form: the receipt's own fields, without the source line, its children,
    // title and options.
    nlohmann::ordered_json toJson() const;

    bool operator==(const GiftReceiptLookupDto&) const = default;
};

// The gift-receipt objects of a listing answer: the list under "data" of an object, or the
// answer itself when it is a list; anything else has none. Elements that are not objects are
// skipped.
std::vector<nlohmann::ordered_json> giftReceiptRows(const nlohmann::ordered_json& answer);

// The refusals of a gift-receipt return, one type per reason.
class GiftReceiptReturnException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class GiftReceiptNotFoundException : public GiftReceiptReturnException {
public:
    explicit GiftReceiptNotFoundException(std::string giftReceiptId);
    const std::string& giftReceiptId() const { return _id; }

private:
    std::string _id;
};

class GiftReceiptAlreadyReturnedException : public GiftReceiptReturnException {
public:
    explicit GiftReceiptAlreadyReturnedException(std::optional<std::string> message = std::nullopt);
    std::optional<std::string> message;
};

class GiftReceiptVoidedException : public GiftReceiptReturnException {
public:
    explicit GiftReceiptVoidedException(std::optional<std::string> message = std::nullopt);
    std::optional<std::string> message;
};

class GiftReceiptExpiredException : public GiftReceiptReturnException {
public:
    GiftReceiptExpiredException();
};

class GiftReceiptInvalidReturnLinkageException : public GiftReceiptReturnException {
public:
    explicit GiftReceiptInvalidReturnLinkageException(std::optional<std::string> message = std::nullopt);
    std::optional<std::string> message;
};

class GiftReceiptReturnAllowanceExceededException : public GiftReceiptReturnException {
public:
    explicit GiftReceiptReturnAllowanceExceededException(std::optional<std::string> message = std::nullopt);
    std::optional<std::string> message;
};

}  // namespace brelo::ordering
