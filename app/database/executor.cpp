#include "app/database/executor.h"

namespace brelo::db {

void customStatement(Executor& executor, const std::string& sql, const SqlArgs& args,
                     const std::vector<TableUpdate>& updates) {
    executor.runCustom(sql, args);
    if (!updates.empty()) executor.notifyUpdates(updates);
}

std::int64_t Executor::runWrite(const TypedWrite& write) {
    switch (write.kind) {
    case WriteKind::Insert: return runInsert(write.sql, write.args);
    case WriteKind::Update: return runUpdate(write.sql, write.args);
    case WriteKind::Delete: return runDelete(write.sql, write.args);
    }
    return 0;
}

std::int64_t Interceptor::runWrite(Executor& next, const TypedWrite& write) {
    switch (write.kind) {
    case WriteKind::Insert: return runInsert(next, write.sql, write.args);
    case WriteKind::Update: return runUpdate(next, write.sql, write.args);
    case WriteKind::Delete: return runDelete(next, write.sql, write.args);
    }
    return 0;
}

namespace {

// Statements common to both wrapper kinds: hand the operation to the interceptor together
// with the executor below.
template <typename Base>
class InterceptedBase : public Base {
public:
    InterceptedBase(std::shared_ptr<Interceptor> interceptor, Executor& inner)
        : _interceptor(std::move(interceptor)), _inner(inner) {}

    Rows runSelect(const std::string& sql, const SqlArgs& args) override {
        return _interceptor->runSelect(_inner, sql, args);
    }
    std::int64_t runInsert(const std::string& sql, const SqlArgs& args) override {
        return _interceptor->runInsert(_inner, sql, args);
    }
    std::int64_t runUpdate(const std::string& sql, const SqlArgs& args) override {
        return _interceptor->runUpdate(_inner, sql, args);
    }
    std::int64_t runDelete(const std::string& sql, const SqlArgs& args) override {
        return _interceptor->runDelete(_inner, sql, args);
    }
    void runCustom(const std::string& sql, const SqlArgs& args) override {
        _interceptor->runCustom(_inner, sql, args);
    }
    void runBatched(const Batch& batch) override { _interceptor->runBatched(_inner, batch); }
    std::int64_t runWrite(const TypedWrite& write) override { return _interceptor->runWrite(_inner, write); }
    std::unique_ptr<TransactionExecutor> beginTransaction() override;
    bool supportsNestedTransactions() const override { return _inner.supportsNestedTransactions(); }
    const WriteContext& context() const override { return _inner.context(); }
    std::optional<DataVersion> dataVersion(const std::vector<std::string_view>& ignoring) override {
        return _inner.dataVersion(ignoring);
    }
    ReadMemo* readMemo() override { return _inner.readMemo(); }
    std::optional<std::vector<RowChange>> rowChangesSince(const DataVersion& version) override {
        return _inner.rowChangesSince(version);
    }
    void notifyUpdates(const std::vector<TableUpdate>& updates) override { _inner.notifyUpdates(updates); }

protected:
    std::shared_ptr<Interceptor> _interceptor;
    Executor& _inner;
};

using InterceptedExecutor = InterceptedBase<Executor>;

// A transaction begun through an interceptor: commit and rollback go through it as well.
class InterceptedTransaction final : public InterceptedBase<TransactionExecutor> {
public:
    InterceptedTransaction(std::shared_ptr<Interceptor> interceptor, std::unique_ptr<TransactionExecutor> inner)
        : InterceptedBase(std::move(interceptor), *inner), _owned(std::move(inner)) {}

    // A transaction dropped without commit or rollback is rolled back through the
    // interceptor too, so that it forgets what it kept for the transaction.
    ~InterceptedTransaction() override {
        if (_ended) return;
        try {
            rollback();
        } catch (...) {
        }
    }

    void commit() override {
        _interceptor->commitTransaction(*_owned);
        _ended = true;
    }
    void rollback() override {
        _ended = true;
        _interceptor->rollbackTransaction(*_owned);
    }

private:
    std::unique_ptr<TransactionExecutor> _owned;
    bool _ended = false;
};

template <typename Base>
std::unique_ptr<TransactionExecutor> InterceptedBase<Base>::beginTransaction() {
    return std::make_unique<InterceptedTransaction>(_interceptor, _interceptor->beginTransaction(_inner));
}

}  // namespace

Executor& buildExecutorChain(Executor& base, const std::vector<std::shared_ptr<Interceptor>>& interceptors,
                             std::vector<std::unique_ptr<Executor>>& layers) {
    Executor* current = &base;
    for (const auto& interceptor : interceptors) {
        layers.push_back(std::make_unique<InterceptedExecutor>(interceptor, *current));
        current = layers.back().get();
    }
    return *current;
}

}  // namespace brelo::db
