#pragma once

// The invoice rows the sale reads: one invoice by id, deleted ones left out.

#include "app/database/generated/tables_fiscal.h"

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <string>

namespace brelo {
class AppDatabase;
}

namespace brelo::ordering {

class InvoicesDaoContract {
public:
    virtual ~InvoicesDaoContract() = default;
    // The invoice of that id unless it is deleted; none otherwise.
    virtual QCoro::Task<std::optional<db::Invoice>> getById(std::string id) = 0;
};

class InvoicesDao final : public InvoicesDaoContract {
public:
    explicit InvoicesDao(std::shared_ptr<AppDatabase> database);
    QCoro::Task<std::optional<db::Invoice>> getById(std::string id) override;

    // The synchronous form, inside a job.
    static std::optional<db::Invoice> getById(db::Executor& executor, const std::string& id);

private:
    std::shared_ptr<AppDatabase> _database;
};

}  // namespace brelo::ordering
