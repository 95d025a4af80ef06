#pragma once

// Gift-receipt codes: "QZGR:" and three groups of four characters joined by "-", each drawn
// from the 32 characters without 0, 1, I and O, one secure random byte per character. A code
// that an undeleted gift receipt of this till already holds is drawn again, five times at most.

#include "app/features/ordering/domain/refunds/secure_random_source.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace brelo::ordering {

class GiftReceiptsDaoContract;

inline constexpr std::string_view kGiftReceiptCodePrefix = "QZGR:";
inline constexpr std::string_view kGiftReceiptCodeAlphabet = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
inline constexpr int kGiftReceiptCodeAttempts = 5;

// OpenSSL's generator.
class OpenSslRandomSource final : public SecureRandomSource {
public:
    std::vector<std::uint8_t> bytes(std::size_t count) override;
};

// Every attempt met a code already held. Not shown to the cashier: the issuing run reports it.
class GiftReceiptCodeGenerationException : public std::runtime_error {
public:
    explicit GiftReceiptCodeGenerationException(int attempts);
    int attempts() const { return _attempts; }

private:
    int _attempts;
};

class GenerateGiftReceiptCodeUseCase {
public:
    GenerateGiftReceiptCodeUseCase(std::shared_ptr<GiftReceiptsDaoContract> giftReceipts,
                                   std::shared_ptr<SecureRandomSource> random);

    QCoro::Task<std::string> call();

    // One code drawn from `random`, not checked against stored receipts.
    static std::string drawCode(SecureRandomSource& random);

private:
    std::shared_ptr<GiftReceiptsDaoContract> _giftReceipts;
    std::shared_ptr<SecureRandomSource> _random;
};

}  // namespace brelo::ordering
