#pragma once

#include "app/features/ordering/domain/repositories/vat_repository.h"

#include <memory>

namespace brelo::db {
class Database;
}

namespace brelo::ordering {

class VatRepositoryImp final : public VatRepository {
public:
    explicit VatRepositoryImp(std::shared_ptr<db::Database> database);
    QCoro::Task<std::optional<catalogue::VatModel>> getVat(std::int64_t vatId) override;

private:
    std::shared_ptr<db::Database> _database;
};

}  // namespace brelo::ordering
