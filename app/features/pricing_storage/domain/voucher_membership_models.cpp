#include "app/features/pricing_storage/domain/voucher_membership_models.h"

#include "app/database/generated/tables_pricing.h"

namespace brelo::pricing_storage {

VoucherModel VoucherModel::fromVoucher(const db::Voucher& row) {
    VoucherModel out;
    out.id = row.id;
    out.code = row.code;
    out.originalAmount = row.originalAmount;
    out.remainingBalance = row.remainingBalance;
    out.currency = row.currency;
    out.state = row.state;
    out.expiresAt = row.expiresAt;
    out.userId = row.userId;
    out.sourceOrderableId = row.sourceOrderableId;
    out.refundTransactionId = row.refundTransactionId;
    out.issuedAt = row.issuedAt;
    out.createdAt = row.createdAt;
    out.updatedAt = row.updatedAt;
    out.deletedAt = row.deletedAt;
    out.offlineSyncRevokedAt = row.offlineSyncRevokedAt;
    return out;
}

bool VoucherModel::isExpired(std::int64_t nowMicros) const { return expiresAt && nowMicros > *expiresAt; }

bool VoucherModel::isRedeemable() const {
    return state == VoucherStateEnum::active || state == VoucherStateEnum::partiallyRedeemed;
}

MembershipDisplayStatus MembershipSummaryModel::displayStatus(std::int64_t nowMicros) const {
    if (status == "revoked") return MembershipDisplayStatus::revoked;
    if (status == "expired") return MembershipDisplayStatus::expired;
    if (status == "active") {
        return expiresAt && *expiresAt <= nowMicros ? MembershipDisplayStatus::expired : MembershipDisplayStatus::active;
    }
    return MembershipDisplayStatus::inactive;
}

bool MembershipSummaryModel::isActive(std::int64_t nowMicros) const {
    return displayStatus(nowMicros) == MembershipDisplayStatus::active;
}

}  // namespace brelo::pricing_storage
