#include "app/features/ordering/data/repositories/vat_repository_imp.h"

#include "app/database/database.h"
#include "app/features/catalogue/data/vat_dao.h"

namespace brelo::ordering {

VatRepositoryImp::VatRepositoryImp(std::shared_ptr<db::Database> database) : _database(std::move(database)) {}

QCoro::Task<std::optional<catalogue::VatModel>> VatRepositoryImp::getVat(std::int64_t vatId) {
    const auto row = co_await _database->read(&db::daos::VatDao::getVat, vatId);
    if (!row) co_return std::nullopt;
    co_return db::daos::vatModelOf(*row);
}

}  // namespace brelo::ordering
