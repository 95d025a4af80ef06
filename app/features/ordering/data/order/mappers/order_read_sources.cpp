#include "app/features/ordering/data/order/mappers/order_read_sources.h"

#include "app/database/daos/dao_support.h"
#include "app/database/enum_support.h"
#include "app/database/generated/tables_fiscal.h"
#include "app/database/generated/tables_payments.h"
#include "app/database/generated/tables_users.h"
#include "app/features/order_storage/data/joined_rows.h"
#include "app/features/order_storage/data/local_order_discount_removals_dao.h"
#include "app/features/order_storage/data/orderables_dao.h"
#include "app/features/order_storage/data/tables_dao.h"
#include "app/features/order_storage/domain/order_side_models.h"
#include "app/features/ordering/data/order/mappers/orderable_details_mapper.h"
#include "app/features/ordering/domain/data_providers/orderable_data_provider.h"
#include "app/features/pricing_storage/data/bxgy_rules_dao.h"
#include "app/features/pricing_storage/data/discount_allocations_dao.h"
#include "app/features/pricing_storage/data/discount_applications_dao.h"
#include "app/features/pricing_storage/data/memberships_dao.h"
#include "app/features/pricing_storage/data/price_list_limits_dao.h"

#include <utility>

namespace brelo::ordering {

std::vector<std::string> OrderPaymentReads::paidOrderableIds(db::Executor& executor, const std::string& orderId) {
    const db::Rows rows = executor.runSelect(
        "SELECT DISTINCT to_table.orderable_id AS orderable_id FROM transactions AS t JOIN transaction_orderables AS "
        "to_table ON to_table.transaction_id = t.id WHERE t.transaction_type = ?1 AND t.transaction_id = ?2 AND "
        "to_table.deleted_at IS NULL",
        {std::string("order"), orderId});
    return db::daos::mapRows(rows, [](const db::RowView& row) { return db::daos::requiredText(row, "orderable_id"); });
}

std::vector<TransactionModel> OrderPaymentReads::deductibleTransactions(db::Executor& executor,
                                                                        const std::string& orderId) {
    const db::Rows rows = executor.runSelect(
        "SELECT transactions.* FROM transactions JOIN payment_methods ON payment_methods.id = "
        "transactions.payment_method_type_id WHERE transactions.transaction_type = ?1 AND transactions.transaction_id = "
        "?2 AND payment_methods.is_deductible = 1 AND(transactions.type IS NULL OR transactions.type NOT IN "
        "('ADJUSTMENT', 'REFUND'))",
        {std::string("order"), orderId});
    return db::daos::mapRows(rows, [](const db::RowView& view) {
        const db::Transaction row = db::TransactionsTable::map(view);
        TransactionModel model;
        model.id = row.id;
        model.type = row.type;
        model.paymentMethod = row.paymentMethod;
        if (row.transactionType) model.transactionType = std::string(db::enumCode(*row.transactionType));
        model.transactionId = row.transactionId;
        model.currency = row.currency;
        model.amount = row.amount;
        model.createdAt = row.createdAt;
        return model;
    });
}

std::vector<TransactionsDto> OrderPaymentReads::transactionsByOrder(db::Executor& executor, const std::string& orderId) {
    using db::daos::joinedColumns;
    using db::daos::joinedRow;
    const std::string sql =
        "SELECT " + joinedColumns(db::TransactionsTable::info(), "t") + ", " +
        joinedColumns(db::FiscalReceiptsTable::info(), "f") + ", " + joinedColumns(db::CashPaymentsTable::info(), "c") +
        ", " + joinedColumns(db::RefundReceiptPaymentsTable::info(), "r") + ", " +
        joinedColumns(db::CustomPaymentsTable::info(), "cp") +
        " FROM \"transactions\" AS \"t\""
        " LEFT OUTER JOIN \"transaction_fiscal_receipt\" AS \"l\" ON \"l\".\"transaction_id\" = \"t\".\"id\""
        " LEFT OUTER JOIN \"fiscal_receipts\" AS \"f\" ON \"f\".\"id\" = \"l\".\"fiscal_receipt_id\""
        " LEFT OUTER JOIN \"cash_payments\" AS \"c\" ON \"c\".\"id\" = \"t\".\"payment_method_id\" AND "
        "\"t\".\"payment_method_type\" = 'cash_payment'"
        " LEFT OUTER JOIN \"refund_receipt_payments\" AS \"r\" ON \"r\".\"id\" = \"t\".\"payment_method_id\" AND "
        "\"t\".\"payment_method_type\" = 'refund_receipt_payment'"
        " LEFT OUTER JOIN \"custom_payments\" AS \"cp\" ON \"cp\".\"id\" = \"t\".\"payment_method_id\" AND "
        "\"t\".\"payment_method_type\" = 'custom_payment'"
        " WHERE \"t\".\"transaction_type\" = ?1 AND \"t\".\"transaction_id\" = ?2 AND (\"t\".\"type\" IS NULL OR "
        "NOT (\"t\".\"type\" = 'ADJUSTMENT'))";
    db::Rows rows = executor.runSelect(sql, {std::string("order"), orderId});
    const std::size_t receiptAt = db::TransactionsTable::info().columns.size();
    const std::size_t cashAt = receiptAt + db::FiscalReceiptsTable::info().columns.size();
    const std::size_t refundAt = cashAt + db::CashPaymentsTable::info().columns.size();
    const std::size_t customAt = refundAt + db::RefundReceiptPaymentsTable::info().columns.size();
    std::vector<TransactionsDto> out;
    out.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TransactionsDto dto;
        dto.fiscalReceipt = joinedRow<db::FiscalReceiptsTable>(rows, i, receiptAt);
        dto.cashPayment = joinedRow<db::CashPaymentsTable>(rows, i, cashAt);
        dto.refundReceiptPayment = joinedRow<db::RefundReceiptPaymentsTable>(rows, i, refundAt);
        dto.customPayment = joinedRow<db::CustomPaymentsTable>(rows, i, customAt);
        dto.transaction = joinedRow<db::TransactionsTable>(rows, i, 0);
        out.push_back(std::move(dto));
    }
    return out;
}

std::vector<OrderableWithDetailsDto> StoredOrderLineSource::linesWithDetails(db::Executor& executor, bool withStock,
                                                                             std::int64_t locationId,
                                                                             const std::string& orderId) {
    return db::daos::OrderablesDao::getByOrderIdWithDetails<OrderableWithDetailsDto>(executor, *_mapper, withStock,
                                                                                    locationId, orderId);
}

std::vector<order_storage::LoyaltyDiscountDataResult> StoredOrderLineSource::loyaltyDiscountData(
    db::Executor& executor, const std::string& orderId) {
    return db::daos::OrderablesDao::getLoyaltyDiscountData(executor, orderId);
}

std::vector<OrderableWithDetailsDto> ProvidedOrderLineSource::linesWithDetails(db::Executor& executor, bool withStock,
                                                                               std::int64_t locationId,
                                                                               const std::string& orderId) {
    return _lines->getOrderablesByOrderIdWithDetails(executor, withStock, locationId, orderId);
}

std::vector<order_storage::LoyaltyDiscountDataResult> ProvidedOrderLineSource::loyaltyDiscountData(
    db::Executor& executor, const std::string& orderId) {
    return _lines->getLoyaltyDiscountData(executor, orderId);
}

std::optional<CustomerModel> StoredCustomerSource::customerById(db::Executor& executor, const std::string& userId) {
    auto rows = db::daos::mapRows(executor.runSelect("SELECT * FROM users WHERE id = ?1", {userId}),
                                  [](const db::RowView& view) { return db::UsersTable::map(view); });
    const auto row = db::daos::singleOrNone(std::move(rows));
    if (!row) return std::nullopt;
    CustomerModel model;
    model.id = row->id;
    model.firstName = row->firstName;
    model.lastName = row->lastName;
    model.email = row->email;
    model.mobileNumber = row->mobileNumber;
    model.loyaltyId = row->loyaltyId;
    return model;
}

std::optional<TableWithGroup> StoredTableSource::tableById(db::Executor& executor, const std::string& tableId) {
    const auto [group, table] = db::daos::TablesWithTableGroupsDao::getById(executor, tableId);
    if (!table) return std::nullopt;
    TableWithGroup out{.group = std::nullopt, .table = TableModel::fromTableEntry(*table)};
    if (group) out.group = TableGroupModel::fromTableGroupEntry(*group);
    return out;
}

std::int64_t StoredOrderDiscountSource::sumBxgyForOrder(db::Executor& executor, const std::string& orderId) {
    return pricing_storage::DiscountAllocationsDao::sumBxgyForOrder(executor, orderId);
}

std::vector<DiscountApplication> StoredOrderDiscountSource::applicationsForOrder(db::Executor& executor,
                                                                                const std::string& orderId) {
    return pricing_storage::DiscountApplicationsDao::getForOrder(executor, orderId);
}

std::vector<pricing_storage::AllocationWithParentDto> StoredOrderDiscountSource::lineAllocationsWithParent(
    db::Executor& executor, const std::string& orderId) {
    return pricing_storage::DiscountAllocationsDao::getForOrderWithParent(executor, orderId);
}

std::map<std::int64_t, pricing_storage::BxgyDiscountDto> StoredDiscountRuleSource::bxgyByDiscountIds(
    db::Executor& executor, const std::vector<std::int64_t>& discountIds) {
    return pricing_storage::BxgyRulesDao::getByDiscountIds(executor, discountIds);
}

std::vector<LocalOrderDiscountRemoval> StoredDiscountRuleSource::removalsForOrder(db::Executor& executor,
                                                                                 const std::string& orderId) {
    return db::daos::LocalOrderDiscountRemovalsDao::getForOrder(executor, orderId);
}

std::set<std::int64_t> StoredDiscountRuleSource::automaticMembershipDiscountIds(db::Executor& executor) {
    const auto ids = pricing_storage::MembershipsDao::getAllAutomaticMembershipDiscountIds(executor);
    return std::set<std::int64_t>(ids.begin(), ids.end());
}

pricing_storage::PriceListSwitches StoredPriceListSwitchesSource::switches(db::Executor& executor) {
    return pricing_storage::PriceListLimitsDao::priceListSwitches(executor);
}

}  // namespace brelo::ordering
