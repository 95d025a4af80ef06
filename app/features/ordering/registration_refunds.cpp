#include "app/features/ordering/registration_parts.h"

#include "app/data/database_module.h"
#include "app/features/ordering/data/refunds/generate_gift_receipt_code_use_case.h"
#include "app/features/ordering/data/refunds/gift_receipts_dao.h"
#include "app/features/ordering/data/refunds/refund_rows_reader.h"
#include "app/injection/modules.h"

#include <memory>

namespace brelo::ordering {

// Refunds into the sale: the gift-receipt rows of this till, the stored refunds of sold
// lines, and gift-receipt codes drawn from OpenSSL's generator.
void registerRefundServices(RegistrationContext& context) {
    auto& r = context.registry;
    r.registerFactory<GiftReceiptsDaoContract>([&r] { return std::make_shared<GiftReceiptsDao>(r.get<AppDatabase>()); });
    r.factory<RefundRowsReader, AppDatabase>();
    r.registerFactory<GenerateGiftReceiptCodeUseCase>([&r] {
        return std::make_shared<GenerateGiftReceiptCodeUseCase>(r.get<GiftReceiptsDaoContract>(),
                                                                std::make_shared<OpenSslRandomSource>());
    });
}

}  // namespace brelo::ordering
