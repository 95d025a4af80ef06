#include "app/features/ordering/data/bxgy/bxgy_materialise_service.h"

#include "app/database/enum_support.h"
#include "app/features/ordering/domain/bxgy/bxgy_orderable_builder.h"
#include "app/features/ordering/domain/discount/bxgy_row_math.h"
#include "app/features/ordering/domain/discount/discount_math.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>

namespace brelo::ordering {

namespace {

constexpr std::int64_t kMaterialiseMillisecond = 1000;  // microseconds

template <typename V>
V* materialiseFind(std::vector<std::pair<std::string, V>>& entries, const std::string& id) {
    for (auto& [key, value] : entries)
        if (key == id) return &value;
    return nullptr;
}

std::string materialiseText(const std::optional<std::string>& value) { return value.value_or(""); }

template <typename I>
std::string materialiseNumber(const std::optional<I>& value) {
    return value ? std::to_string(*value) : std::string();
}

// Qualifying units that become one buy row.
struct QualifyingBucket {
    OrderableModel templateLine;
    std::int64_t earliestCreatedAt = 0;
    std::vector<std::string> sourceIds;
    std::vector<std::pair<std::string, std::int64_t>> unitsBySource;
    std::int64_t units = 0;
};

std::vector<QualifyingBucket> bucketQualifying(const std::vector<BxgyQualifyingOrderableUnitsDto>& entries,
                                               const std::map<std::string, OrderableModel>& lines,
                                               std::int64_t nowMicros) {
    std::vector<std::string> keys;
    std::vector<QualifyingBucket> buckets;
    for (const auto& entry : entries) {
        const std::int64_t u = entry.unitsConsumed;
        if (u < 1) continue;
        const auto found = lines.find(entry.orderableId);
        if (found == lines.end() || !found->second.id) continue;
        const auto& line = found->second;
        const std::string& id = *line.id;
        const std::int64_t createdAt = line.createdAt ? line.createdAt->micros : nowMicros;
        const std::string key = BxgyMaterialiseService::qualifyingKey(line);
        const auto at = std::find(keys.begin(), keys.end(), key);
        if (at == keys.end()) {
            keys.push_back(key);
            buckets.push_back(QualifyingBucket{line, createdAt, {id}, {{id, u}}, u});
            continue;
        }
        auto& bucket = buckets[static_cast<std::size_t>(at - keys.begin())];
        bucket.units += u;
        if (auto* units = materialiseFind(bucket.unitsBySource, id)) {
            *units += u;
        } else {
            bucket.unitsBySource.emplace_back(id, u);
            bucket.sourceIds.push_back(id);
        }
        bucket.earliestCreatedAt = std::min(bucket.earliestCreatedAt, createdAt);
    }
    return buckets;
}

}  // namespace

std::string BxgyOfferSourceDto::toString() const {
    return fmt::format("BxgyOfferSourceDto(offerRowId: {}, sourceId: {}, units: {})", offerRowId, sourceId, units);
}

std::size_t BxgyOfferSourceDto::hash() const {
    std::size_t seed = std::hash<std::string>{}(offerRowId);
    seed = seed * 31 + std::hash<std::string>{}(sourceId);
    return seed * 31 + std::hash<std::int64_t>{}(units);
}

bool BxgyMaterialiseResult::isConsumed(const std::string& id) const {
    return std::find(consumedIds.begin(), consumedIds.end(), id) != consumedIds.end();
}

const BxgyPartialConsume* BxgyMaterialiseResult::partialOf(const std::string& id) const {
    for (const auto& [key, value] : partials)
        if (key == id) return &value;
    return nullptr;
}

std::int64_t BxgyMaterialiseResult::unitsTaken(const std::string& rowId, const std::string& sourceId) const {
    std::int64_t units = 0;
    for (const auto& source : offerSources)
        if (source.offerRowId == rowId && source.sourceId == sourceId) units += source.units;
    return units;
}

BxgyMaterialiseService::BxgyMaterialiseService(std::shared_ptr<const BxgyOrderableBuilder> builder)
    : _builder(std::move(builder)) {}

std::string BxgyMaterialiseService::qualifyingKey(const OrderableModel& line) {
    std::string addons;
    if (line.addons) {
        for (const auto& addon : *line.addons) addons += (addons.empty() ? "" : ",") + addon;
    }
    const std::string type = line.orderableType ? std::string(db::enumCode(*line.orderableType)) : std::string();
    const std::int64_t original = line.originalUnitPrice.value_or(line.unitPrice.value_or(0));
    const std::int64_t discounted =
        line.discountedUnitPrice.value_or(line.unitPrice.value_or(line.originalUnitPrice.value_or(0)));
    return fmt::format("{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}|{}", type, materialiseText(line.orderableId),
                       materialiseNumber(line.course), materialiseText(line.description), materialiseText(line.notes),
                       line.isProcessed.value_or(0), addons, materialiseNumber(line.unitPrice), original,
                       materialiseText(line.priceListId), discounted, materialiseNumber(line.vatId),
                       materialiseNumber(line.unitId));
}

BxgyMaterialiseResult BxgyMaterialiseService::materialise(const BxgyJob& job, const std::string& orderId,
                                                          const std::map<std::string, OrderableModel>& lines,
                                                          const BxgyApplicationResultDto& result) const {
    std::vector<std::pair<std::string, std::int64_t>> used;
    auto addUsed = [&used](const std::string& id, std::int64_t units) {
        if (auto* found = materialiseFind(used, id)) {
            *found += units;
        } else {
            used.emplace_back(id, units);
        }
    };
    for (const auto& reward : result.discountedRewards) addUsed(reward.sourceOrderableRowId, reward.quantity);
    for (const auto& entry : result.qualifyingOrderableUnits) addUsed(entry.orderableId, entry.unitsConsumed);
    if (used.empty()) return {};

    BxgyMaterialiseResult out;
    const auto& rates = job.scope.vatRates;
    std::map<std::string, std::int64_t> movingFixedShare;
    for (const auto& [id, units] : used) {
        const auto found = lines.find(id);
        if (found == lines.end()) continue;
        const auto& line = found->second;
        const std::int64_t before = line.quantity.value_or(0);
        const std::int64_t left = before - units;
        const std::int64_t p = BxgyOrderableBuilder::listPriceOf(line);
        const std::int64_t d = BxgyOrderableBuilder::discountedPriceOf(line);
        std::optional<std::int64_t> leftover;
        if (line.discountType == db::DiscountTypeEnum::fixedAmount && line.id) {
            const std::int64_t a = line.discountAmount.value_or(0);
            movingFixedShare[id] = std::clamp<std::int64_t>(a - BxgyFixedLineDiscountSplit::leftoverShare(left, line), 0,
                                                            std::max<std::int64_t>(a, 0));
            leftover = left >= 1 ? DiscountMath::narrow(static_cast<DiscountMath::Int128>(left) * (p - d)) : 0;
        }
        if (left <= 0) {
            out.consumedIds.push_back(id);
            job.lines().deleteOrderable(job.executor, id);
        } else {
            const std::int64_t vat = _builder->vatFor(DiscountMath::narrow(static_cast<DiscountMath::Int128>(d) * left),
                                                      line.vatId, rates);
            job.lines().bxgySetQuantityAndRestore(job.executor, id, left, p, d, vat);
            if (left < before) out.partials.emplace_back(id, BxgyPartialConsume{before, left, leftover});
        }
    }

    for (const auto& bucket : bucketQualifying(result.qualifyingOrderableUnits, lines, job.nowMicros)) {
        std::optional<std::int64_t> fixedAmount;
        if (bucket.templateLine.discountType == db::DiscountTypeEnum::fixedAmount) {
            std::int64_t sum = 0;
            for (const auto& sourceId : bucket.sourceIds) {
                const auto share = movingFixedShare.find(sourceId);
                if (share != movingFixedShare.end()) sum += share->second;
            }
            fixedAmount = sum;
        }
        const auto row = _builder->buildQualifying(bucket.earliestCreatedAt + kMaterialiseMillisecond, job.nowMicros,
                                                   result.discountId, fixedAmount, orderId, bucket.units,
                                                   bucket.templateLine, rates);
        job.lines().insertOrderable(job.executor, row);
        for (const auto& [sourceId, units] : bucket.unitsBySource)
            out.offerSources.push_back(BxgyOfferSourceDto{*row.id, sourceId, units});
        for (const auto& sourceId : bucket.sourceIds) {
            if (out.isConsumed(sourceId)) {
                out.consumedIntoBuyRow.emplace_back(sourceId, *row.id);
            } else {
                out.partialIntoBuyRow.emplace_back(sourceId, *row.id);
            }
        }
    }

    for (const auto& reward : result.discountedRewards) {
        if (reward.quantity < 1) continue;
        const auto found = lines.find(reward.sourceOrderableRowId);
        if (found == lines.end()) continue;
        const auto& source = found->second;
        const std::int64_t createdAt = source.createdAt ? source.createdAt->micros : job.nowMicros;
        const auto row = _builder->buildDiscounted(createdAt + 2 * kMaterialiseMillisecond, job.nowMicros,
                                                   result.discountId, orderId, reward.quantity, source,
                                                   reward.totalDiscount, rates);
        job.lines().insertOrderable(job.executor, row);
        out.offerSources.push_back(BxgyOfferSourceDto{*row.id, reward.sourceOrderableRowId, reward.quantity});
        const bool consumed = out.isConsumed(reward.sourceOrderableRowId);
        out.discountedRows.push_back(BxgyMaterialisedDiscountedRow{
            row, row.discountTotal.value_or(0), consumed,
            consumed ? std::optional<std::string>(reward.sourceOrderableRowId) : std::nullopt});
    }
    return out;
}

}  // namespace brelo::ordering
