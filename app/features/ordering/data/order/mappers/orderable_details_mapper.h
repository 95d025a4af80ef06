#pragma once

// Builds the line read models of an order's stored lines: the related records are read in
// bulk by id, in two waves (the second needs the products of the variants the first found),
// and joined in memory, so the number of statements does not grow with the number of lines.
// It runs inside the job of the read that found the lines, on its executor.

#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/ordering/data/order/dtos/orderable_with_details_dto.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace brelo::ordering {

class PriceListSwitchesSource;
class ScaleLabelReader;

class OrderableDetailsMapper final : public db::daos::OrderableDetailsMapper<OrderableWithDetailsDto> {
public:
    OrderableDetailsMapper(std::shared_ptr<PriceListSwitchesSource> switches, std::shared_ptr<const ScaleLabelReader> labels);

    // The lines in the order of `lines`. A variant or menu-item line whose record (or
    // product) is not stored at all, deleted ones included, is left out; every other kind
    // keeps its line, with a record made from its row when its own is gone. A line without
    // id throws std::invalid_argument; a failed read fails the whole call (ReadWaveError).
    std::vector<OrderableWithDetailsDto> mapToDetails(db::Executor& executor, bool withStock, std::int64_t locationId,
                                                      const std::string& orderId,
                                                      const std::vector<order_storage::OrderableModel>& lines) override;

private:
    std::shared_ptr<PriceListSwitchesSource> _switches;
    std::shared_ptr<const ScaleLabelReader> _labels;
};

}  // namespace brelo::ordering
