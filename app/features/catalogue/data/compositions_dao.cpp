#include "app/features/catalogue/data/compositions_dao.h"

#include "app/database/daos/dao_support.h"
#include "app/database/daos/sync/sql_lists.h"
#include "app/utils/spawn.h"

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace brelo::catalogue {

namespace {

// A whole decimal number (an optional sign, then digits only), or none.
std::optional<std::int64_t> packDecimalId(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// One live stream: the last composition rows, the chain of mappings and the two subscriptions.
class PackLinesStream final : public std::enable_shared_from_this<PackLinesStream> {
public:
    PackLinesStream(std::shared_ptr<db::Database> database,
                    std::function<void(const std::vector<LivePackLine>&)> onLines,
                    std::function<void(std::exception_ptr)> onError)
        : _database(std::move(database)), _onLines(std::move(onLines)), _onError(std::move(onError)) {}

    void start() {
        std::weak_ptr<PackLinesStream> weak = weak_from_this();
        _rows = _database->watch<CompositionsDao::RawPackRows>(
            {"compositions", "composition_lines"}, &CompositionsDao::liveLists,
            [weak](const CompositionsDao::RawPackRows& rows) {
                if (auto self = weak.lock()) {
                    self->_latest = rows;
                    self->remap();
                }
            },
            [weak](std::exception_ptr error) {
                if (auto self = weak.lock(); self && !self->_closed && self->_onError) self->_onError(error);
            });
        _variants = _database->watchTable("variants", [weak] {
            if (auto self = weak.lock()) self->remap();
        });
    }

    void cancel() {
        _rows.reset();
        _variants.reset();
        _closed = true;
    }

private:
    void remap() {
        ++_pendingRuns;
        if (_running) return;
        _running = true;
        spawn(drain(shared_from_this()), "pack lines");
    }

    static QCoro::Task<void> drain(std::shared_ptr<PackLinesStream> self) {
        while (self->_pendingRuns > 0 && !self->_closed) {
            --self->_pendingRuns;
            if (!self->_latest) continue;
            CompositionsDao::RawPackRows rows = *self->_latest;
            std::vector<LivePackLine> lines;
            std::exception_ptr error;
            try {
                auto task = self->_database->read(&CompositionsDao::mapLive, std::move(rows));
                lines = co_await std::move(task);
            } catch (...) {
                error = std::current_exception();
            }
            if (self->_closed) break;
            if (error) {
                if (self->_onError) self->_onError(error);
            } else {
                self->_onLines(lines);
            }
        }
        self->_running = false;
    }

    std::shared_ptr<db::Database> _database;
    std::function<void(const std::vector<LivePackLine>&)> _onLines;
    std::function<void(std::exception_ptr)> _onError;
    std::unique_ptr<db::WatchHandle> _rows;
    std::unique_ptr<db::WatchHandle> _variants;
    std::optional<CompositionsDao::RawPackRows> _latest;
    int _pendingRuns = 0;
    bool _running = false;
    bool _closed = false;
};

class PackLinesHandle final : public db::WatchHandle {
public:
    explicit PackLinesHandle(std::shared_ptr<PackLinesStream> stream) : _stream(std::move(stream)) {}
    ~PackLinesHandle() override { _stream->cancel(); }

private:
    std::shared_ptr<PackLinesStream> _stream;
};

}  // namespace

CompositionsDao::RawPackRows CompositionsDao::liveLists(db::Executor& executor) {
    static const std::string sql = "SELECT " + db::daos::prefixedColumns(db::CompositionLinesTable::info(), "composition_lines") +
                                   ", " + db::daos::prefixedColumns(db::CompositionsTable::info(), "compositions") +
                                   " FROM \"composition_lines\" INNER JOIN \"compositions\""
                                   " ON \"compositions\".\"id\" = \"composition_lines\".\"composition_id\""
                                   " WHERE \"compositions\".\"parent_type\" = 'variant'"
                                   " AND \"compositions\".\"type\" = 'ASSEMBLY'"
                                   " AND \"compositions\".\"is_active\" = 1"
                                   " AND \"compositions\".\"deleted_at\" IS NULL"
                                   " AND \"composition_lines\".\"component_type\" = 'variant'";
    const db::Rows rows = executor.runSelect(sql, {});
    return newestListPerPack(db::daos::mapRows(rows, [](const db::RowView& row) {
        return RawPackRow{db::CompositionsTable::map(row, "compositions"),
                          db::CompositionLinesTable::map(row, "composition_lines")};
    }));
}

CompositionsDao::RawPackRows CompositionsDao::newestListPerPack(RawPackRows rows) {
    std::map<std::string, std::string> newest;
    for (const auto& [composition, line] : rows) {
        auto [kept, added] = newest.try_emplace(composition.parentId, composition.id);
        if (!added && composition.id > kept->second) kept->second = composition.id;
    }
    std::erase_if(rows, [&](const RawPackRow& pair) { return newest.at(pair.first.parentId) != pair.first.id; });
    return rows;
}

CompositionsDao::PackVariants CompositionsDao::packVariantsOf(db::Executor& executor,
                                                              const std::set<std::int64_t>& variantIds) {
    PackVariants out;
    const std::vector<std::int64_t> ids(variantIds.begin(), variantIds.end());
    for (std::size_t start = 0; start < ids.size(); start += db::maxIdsPerStatement) {
        const std::size_t count = std::min(db::maxIdsPerStatement, ids.size() - start);
        const db::SqlArgs args(ids.begin() + static_cast<std::ptrdiff_t>(start),
                               ids.begin() + static_cast<std::ptrdiff_t>(start + count));
        const db::Rows rows = executor.runSelect(
            "SELECT id, product_id, deleted_at FROM variants WHERE id IN (" + db::placeholderList(count) + ")", args);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const db::RowView row(rows, i);
            const std::int64_t id = db::readInteger(row["id"]);
            if (!db::isNull(row["deleted_at"])) out.deleted.insert(id);
            if (!db::isNull(row["product_id"])) out.productOf[id] = db::readInteger(row["product_id"]);
        }
    }
    return out;
}

std::vector<LivePackLine> CompositionsDao::mapLive(db::Executor& executor, const RawPackRows& rows) {
    std::set<std::int64_t> packIds;
    for (const auto& pair : rows) {
        if (const auto id = packDecimalId(pair.first.parentId)) packIds.insert(*id);
    }
    const PackVariants packs = packVariantsOf(executor, packIds);
    std::vector<LivePackLine> out;
    for (const auto& [composition, line] : rows) {
        const auto packId = packDecimalId(composition.parentId);
        const auto partId = packDecimalId(line.componentId);
        if (!packId || !partId || packs.deleted.count(*packId)) continue;
        LivePackLine pack;
        pack.compositionId = composition.id;
        if (const auto product = packs.productOf.find(*packId); product != packs.productOf.end()) {
            pack.packProductId = product->second;
        }
        pack.packVariantId = *packId;
        pack.partVariantId = *partId;
        pack.quantity = line.quantity;
        pack.quantityBaseUnitId = line.quantityBaseUnitId;
        pack.quantityPrecision = line.quantityPrecision;
        pack.quantityUnitFactor = line.quantityUnitFactor;
        pack.quantityUnitId = line.quantityUnitId;
        out.push_back(std::move(pack));
    }
    return out;
}

std::unique_ptr<db::WatchHandle> CompositionsDao::watchLivePackLines(
    std::shared_ptr<db::Database> database, std::function<void(const std::vector<LivePackLine>&)> onLines,
    std::function<void(std::exception_ptr)> onError) {
    auto stream = std::make_shared<PackLinesStream>(std::move(database), std::move(onLines), std::move(onError));
    stream->start();
    return std::make_unique<PackLinesHandle>(std::move(stream));
}

std::unique_ptr<db::WatchHandle> DatabaseCompositionsDao::watchLivePackLines(
    std::function<void(const std::vector<LivePackLine>&)> onLines, std::function<void(std::exception_ptr)> onError) {
    return CompositionsDao::watchLivePackLines(_database, std::move(onLines), std::move(onError));
}

}  // namespace brelo::catalogue
