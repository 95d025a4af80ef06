#include "app/features/device_storage/data/pos_layout_queries.h"

#include "app/database/daos/dao_support.h"
#include "app/database/table.h"

namespace brelo::db::daos {

namespace {

std::optional<std::string> optionalText(const SqlValue& value) {
    if (isNull(value)) return std::nullopt;
    return readText(value);
}
std::optional<std::int64_t> optionalInteger(const SqlValue& value) {
    if (isNull(value)) return std::nullopt;
    return readInteger(value);
}
std::optional<bool> optionalBoolean(const SqlValue& value) {
    if (isNull(value)) return std::nullopt;
    return readBoolean(value);
}

}  // namespace

const std::vector<std::string>& PosLayoutQueries::watchedTables() {
    static const std::vector<std::string> tables = {"pos_configurations", "pos_layouts", "pos_layout_pages",
                                                    "pos_layout_tiles"};
    return tables;
}

std::optional<std::string> PosLayoutQueries::getActiveLayoutIdForConfiguration(Executor& executor,
                                                                              const std::string& posConfigurationId) {
    const Rows rows = executor.runSelect(
        "SELECT pl.id FROM pos_configurations AS pc INNER JOIN pos_layouts AS pl ON pl.id = pc.pos_layout_id WHERE "
        "pc.id = ?1 AND pc.deleted_at IS NULL AND pl.deleted_at IS NULL AND pl.deactivated_at IS NULL",
        {posConfigurationId});
    return singleOrNone(mapRows(rows, [](const RowView& row) { return requiredText(row, "id"); }));
}

std::optional<models::POSLayoutsModel> PosLayoutQueries::getPosLayoutById(Executor& executor,
                                                                          const std::string& layoutId) {
    const Rows rows = executor.runSelect(
        "SELECT pos_layouts.id, pos_layouts.name, pos_layouts.created_at, pos_layouts.updated_at, "
        "pos_layouts.always_go_to_home AS alwaysGoToHome FROM pos_layouts WHERE pos_layouts.id = ?1",
        {layoutId});
    return singleOrNone(mapRows(rows, [](const RowView& row) {
        models::POSLayoutsModel out;
        out.id = requiredText(row, "id");
        out.name = optionalText(row["name"]);
        out.createdAt = optionalInteger(row["created_at"]);
        out.updatedAt = optionalInteger(row["updated_at"]);
        out.alwaysGoToHome = optionalBoolean(row["alwaysGoToHome"]);
        return out;
    }));
}

std::vector<models::POSLayoutPagesModel> PosLayoutQueries::getPosLayoutPagesByLayoutId(Executor& executor,
                                                                                     const std::string& layoutId) {
    const Rows rows = executor.runSelect(
        "SELECT id, pos_layout_id, order_index, name, created_at, updated_at FROM pos_layout_pages WHERE "
        "pos_layout_id = ?1 ORDER BY order_index, id",
        {layoutId});
    return mapRows(rows, [](const RowView& row) {
        models::POSLayoutPagesModel out;
        out.id = requiredText(row, "id");
        out.posLayoutId = requiredText(row, "pos_layout_id");
        if (isNull(row["order_index"])) throw std::invalid_argument("Null value for the required column order_index");
        out.orderIndex = readInteger(row["order_index"]);
        out.name = optionalText(row["name"]);
        out.createdAt = optionalInteger(row["created_at"]);
        out.updatedAt = optionalInteger(row["updated_at"]);
        return out;
    });
}

std::vector<models::POSLayoutTilesModel> PosLayoutQueries::getPosLayoutTilesByPageId(Executor& executor,
                                                                                   const std::string& pageId) {
    const Rows rows = executor.runSelect(
        "SELECT plt.id, plt.pos_layout_page_id, plt.parent_tile_id, plt.type, plt.tileable_id, plt.name, "
        "plt.show_image, plt.\"action\", plt.url, plt.auto_return_after_selection, plt.order_index, plt.created_at, "
        "plt.updated_at, pm.file_name AS mediaFileName, pm.id AS mediaId, c.light_hex AS colorLight, c.dark_hex AS "
        "colorDark FROM pos_layout_tiles AS plt LEFT JOIN (SELECT model_id, id, name, file_name FROM media WHERE "
        "model_type = 'pos_layout_tile' GROUP BY model_id) AS pm ON plt.id = pm.model_id LEFT JOIN colors AS c ON "
        "plt.color_id = c.id WHERE plt.pos_layout_page_id = ?1 ORDER BY plt.order_index, plt.id",
        {pageId});
    return mapRows(rows, [](const RowView& row) {
        models::POSLayoutTilesModel out;
        out.id = requiredText(row, "id");
        out.posLayoutPageId = requiredText(row, "pos_layout_page_id");
        out.parentTileId = optionalText(row["parent_tile_id"]);
        if (isNull(row["type"])) throw std::invalid_argument("Null value for the required column type");
        out.type = conv::PosLayoutTileTypeConverter::read(row["type"]);
        out.tileableId = optionalText(row["tileable_id"]);
        out.name = optionalText(row["name"]);
        out.colorLight = optionalText(row["colorLight"]);
        out.colorDark = optionalText(row["colorDark"]);
        out.mediaId = optionalInteger(row["mediaId"]);
        out.mediaFileName = optionalText(row["mediaFileName"]);
        out.showImage = optionalBoolean(row["show_image"]);
        out.orderIndex = optionalInteger(row["order_index"]);
        out.url = optionalText(row["url"]);
        out.action = conv::PrinterActionTypeConverter::read(row["action"]);
        out.autoReturnAfterSelection = optionalBoolean(row["auto_return_after_selection"]);
        out.createdAt = optionalInteger(row["created_at"]);
        out.updatedAt = optionalInteger(row["updated_at"]);
        return out;
    });
}

std::optional<models::POSLayoutsModel> PosLayoutQueries::getActiveLayout(Executor& executor,
                                                                         const std::string& posConfigurationId) {
    const auto layoutId = getActiveLayoutIdForConfiguration(executor, posConfigurationId);
    if (!layoutId) return std::nullopt;
    auto layout = getPosLayoutById(executor, *layoutId);
    if (!layout) return std::nullopt;
    auto pages = getPosLayoutPagesByLayoutId(executor, *layoutId);
    for (auto& page : pages) page.tiles = getPosLayoutTilesByPageId(executor, page.id);
    layout->pages = std::move(pages);
    return layout;
}

}  // namespace brelo::db::daos
