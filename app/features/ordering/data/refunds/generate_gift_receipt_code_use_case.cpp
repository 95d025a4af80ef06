#include "app/features/ordering/data/refunds/generate_gift_receipt_code_use_case.h"

#include "app/features/ordering/data/refunds/gift_receipts_dao.h"

#include <openssl/rand.h>

#include <limits>
#include <utility>

namespace brelo::ordering {

std::vector<std::uint8_t> OpenSslRandomSource::bytes(std::size_t count) {
    std::vector<std::uint8_t> out(count);
    if (count == 0) return out;
    if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        RAND_bytes(out.data(), static_cast<int>(count)) != 1) {
        throw std::runtime_error("The secure random source gave no bytes.");
    }
    return out;
}

GiftReceiptCodeGenerationException::GiftReceiptCodeGenerationException(int attempts)
    : std::runtime_error("GiftReceiptCodeGenerationException: failed to generate a unique gift-receipt code after " +
                         std::to_string(attempts) + " attempts."),
      _attempts(attempts) {}

GenerateGiftReceiptCodeUseCase::GenerateGiftReceiptCodeUseCase(std::shared_ptr<GiftReceiptsDaoContract> giftReceipts,
                                                               std::shared_ptr<SecureRandomSource> random)
    : _giftReceipts(std::move(giftReceipts)), _random(std::move(random)) {}

std::string GenerateGiftReceiptCodeUseCase::drawCode(SecureRandomSource& random) {
    constexpr std::size_t groups = 3;
    constexpr std::size_t perGroup = 4;
    const auto drawn = random.bytes(groups * perGroup);
    if (drawn.size() != groups * perGroup) throw std::runtime_error("The secure random source gave too few bytes.");
    std::string code(kGiftReceiptCodePrefix);
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        if (i > 0 && i % perGroup == 0) code += '-';
        // 256 is a multiple of 32, so the low five bits are uniform.
        code += kGiftReceiptCodeAlphabet[drawn[i] % kGiftReceiptCodeAlphabet.size()];
    }
    return code;
}

QCoro::Task<std::string> GenerateGiftReceiptCodeUseCase::call() {
    for (int attempt = 0; attempt < kGiftReceiptCodeAttempts; ++attempt) {
        std::string code = drawCode(*_random);
        const auto held = co_await _giftReceipts->getByCode(code);
        if (!held) co_return code;
    }
    throw GiftReceiptCodeGenerationException(kGiftReceiptCodeAttempts);
}

}  // namespace brelo::ordering
