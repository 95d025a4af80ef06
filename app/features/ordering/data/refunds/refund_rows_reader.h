#pragma once

// The stored refunds of sold lines, from this till's order tables and from the replica of a
// satellite till: refund lines that name the sold line, and the void copies of processed
// lines that keep its id in their notes. Gift-receipt returns are left out: their units come
// back through the gift receipt, not through the order.

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brelo {
class AppDatabase;
}
namespace brelo::db {
class Executor;
}

namespace brelo::ordering {

struct StoredRefundRow {
    std::string id;  // the refund line
    std::optional<std::string> notes;
    std::int64_t quantity = 0;
    std::string sourceId;  // the sold line it refunds
    bool operator==(const StoredRefundRow&) const = default;
};

class RefundRowsReader {
public:
    explicit RefundRowsReader(std::shared_ptr<AppDatabase> database);
    virtual ~RefundRowsReader() = default;

    virtual QCoro::Task<std::vector<StoredRefundRow>> call(std::vector<std::string> sourceIds);

    // The synchronous form, inside a job: the order tables' rows first, then the replica's;
    // a refund line id is kept once (the first wins).
    static std::vector<StoredRefundRow> read(db::Executor& executor, const std::vector<std::string>& sourceIds);

private:
    std::shared_ptr<AppDatabase> _database;
};

}  // namespace brelo::ordering
