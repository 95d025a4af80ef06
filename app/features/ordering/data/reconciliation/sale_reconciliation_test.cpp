// The sale's automatic-discount reconciliation as one database job, over a real database file
// of the whole till: the same stored rows as its four steps one call after another, a failing
// step rolled back alone while the others keep their writes, and the totals stored once from
// the lines as the steps left them.
#include "app/features/ordering/data/reconciliation/sale_reconciliation.h"
#include "app/features/ordering/test_support/order_discount_fixture.h"

#include "app/database/generated/tables_pricing.h"
#include "app/features/ordering/data/discount/legacy_discount_dual_writer.h"
#include "app/features/ordering/data/discount/manual_line_discount_syncer.h"
#include "app/features/ordering/data/line_edits/line_split_use_cases.h"
#include "app/features/ordering/data/order_discounts/add_discount_use_case.h"
#include "app/features/ordering/data/price_list_limits/limit_split_writer.h"
#include "app/features/ordering/domain/discount/discount_removal.h"
#include "app/features/ordering/domain/repositories/discount_repository.h"
#include "app/features/ordering/domain/repositories/orderable_repository.h"
#include "app/features/ordering/domain/repositories/payment_repository.h"
#include "app/features/ordering/domain/repositories/price_list_limits_repository.h"
#include "app/features/ordering/domain/repositories/price_options_repository.h"
#include "testing/write_faults.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace brelo::ordering {
namespace {

using brelo::testing::awaitTask;
using db::OrderableTypeEnum;
using ReconciledStep = SaleReconciliation::Step;
using ::testing::HasSubstr;
using namespace ordering::testing;

constexpr std::int64_t kReconciledOffer = 7;          // buy 2 cookies, get 1 free
constexpr std::int64_t kReconciledMembers = 10;       // 10 % for members of plan PA, automatic
constexpr std::int64_t kReconciledPlanDiscount = 30;  // 10 % for members of plan PX, added by the cashier
const std::string kReconciledLimitedList = std::string(19, '0') + "LIMITED";

// The options of any item: the limited list at 400 (a new line starts on it), the base 500.
class ReconciledListOptionsReader final : public PriceOptionsReader {
public:
    std::vector<pricing_storage::VariantPriceOption> optionsFor(db::Executor&, const catalogue::PricingCustomer&,
                                                                std::int64_t, std::int64_t,
                                                                db::PriceableTypeEnum) const override {
        return options();
    }
    static std::vector<pricing_storage::VariantPriceOption> options() {
        pricing_storage::VariantPriceOption limited;
        limited.priceListId = kReconciledLimitedList;
        limited.priceListName = "Members";
        limited.price = 400;
        limited.isStarting = true;
        pricing_storage::VariantPriceOption base;
        base.price = 500;
        return {limited, base};
    }
};

class ReconciledListOptions final : public PriceOptionsRepository {
public:
    QCoro::Task<std::vector<pricing_storage::VariantPriceOption>> optionsFor(catalogue::PricingCustomer,
                                                                               std::int64_t, std::int64_t,
                                                                               db::PriceableTypeEnum,
                                                                               std::optional<std::int64_t>) override {
        co_return ReconciledListOptionsReader::options();
    }
    std::shared_ptr<const PriceOptionsReader> inJob() const override {
        return std::make_shared<const ReconciledListOptionsReader>();
    }
};

// The sales: one whose limit, offer and membership discount each change something, one whose
// offer, membership discount and lapsed predefined discount do, and one holding its membership
// discount twice (as an interrupted older write could have left it), which the membership
// step takes off before it writes the discount once.
enum class ReconciledSale { limited, lapsedDiscount, doubledMembership };

class SaleReconciliationTest : public OrderDiscountFixture {
protected:
    void SetUp() override {
        OrderDiscountFixture::SetUp();
        discount(kReconciledMembers, {.amount = 1000, .automatic = 1});
        plan("PA", kReconciledMembers);
        membership("member", "PA");
        discount(kReconciledPlanDiscount, {.amount = 1000});
        requiresPlan(kReconciledPlanDiscount, "PX");
        plan("PX", std::nullopt);
        offer();
        limitsStep = std::make_shared<ApplyPriceListLimitsUseCase>(ApplyPriceListLimitsUseCase::Collaborators{
            .orders = registry.get<OrderRepository>(),
            .orderables = registry.get<order_lines::OrderableRepository>(),
            .lines = registry.get<DynamicOrderableDataProvider>(),
            .limits = registry.get<PriceListLimitsRepository>(),
            .options = std::make_shared<ReconciledListOptions>(),
            .payments = registry.get<PaymentRepository>(),
            .manualDiscounts = registry.get<ManualLineDiscountSyncer>(),
            .clearDiscounts = registry.get<ClearDiscountsForOrderUseCase>(),
            .editableAddon = registry.get<LineHasEditableAddonUseCase>(),
            .writer = registry.get<LimitSplitWriter>(),
            .totals = registry.get<PersistOrderTotalsUseCase>(),
            .device = registry.get<DeviceRoleState>()});
        offersStep = registry.get<ReconcileBxgyApplicationsUseCase>();
        membershipStep = registry.get<ReconcileMembershipDiscountUseCase>();
        unsatisfiedStep = registry.get<RemoveUnsatisfiedManualDiscountsUseCase>();
        reconciliation = std::make_shared<SaleReconciliation>(limitsStep, offersStep, membershipStep, unsatisfiedStep,
                                                              registry.get<PersistOrderTotalsUseCase>(), database);
    }

    // Buy 2 cookies, get 1 free.
    void offer() {
        auto discount = db::DiscountsCompanion::insert(kReconciledOffer, std::optional<std::string>("2+1"),
                                                       std::optional<std::string>("Cookies"),
                                                       db::DiscountTypeEnum::buyXGetY);
        discount.active = std::optional<std::int64_t>(1);
        discount.automatic = std::optional<std::int64_t>(1);
        auto rule = db::DiscountBxgyRulesCompanion::insert(70, std::optional<std::int64_t>(kReconciledOffer),
                                                           std::optional<std::int64_t>(2), db::BxgyRewardTypeEnum::free);
        rule.rewardValue = std::optional<std::int64_t>(0);
        auto entitled = db::DiscountBxgyEntitledItemsCompanion::insert(
            70, std::optional<std::int64_t>(70), std::optional<std::string>("variant"),
            std::optional<std::string>(std::to_string(kDiscCookie)));
        entitled.quantity = std::optional<std::int64_t>(1);
        seed(discount);
        seed(db::DiscountSalesChannelsCompanion::insert(70, std::optional<std::int64_t>(kReconciledOffer),
                                                        std::optional<std::string>("POS")));
        seed(rule);
        seed(db::DiscountRequisitesCompanion::insert(70, std::optional<std::int64_t>(kReconciledOffer),
                                                     std::optional<std::string>("variant"),
                                                     std::optional<std::string>(std::to_string(kDiscCookie)),
                                                     std::optional<std::int64_t>(1)));
        seed(entitled);
    }

    // The member's sale of 2 burgers and 3 cookies, with 3 waters at the limited list's 400 and
    // a limit of 1 left for the member (limited), or with 1 water at 500, no limit, and the
    // predefined discount the member had while holding plan PX, which they no longer hold
    // (lapsed), or its membership discount twice (doubled).
    void sale(const std::string& orderId, ReconciledSale kind) {
        storeOrder(orderId, std::string("member"));
        auto waters = line(orderId + "-w", orderId, OrderableTypeEnum::variant, kDiscWater,
                           kind == ReconciledSale::limited ? 3 : 1, kind == ReconciledSale::limited ? 400 : 500, 2, 5);
        if (kind == ReconciledSale::limited) waters.priceListId = kReconciledLimitedList;
        store({line(orderId + "-b", orderId, OrderableTypeEnum::menuItem, kDiscBurger, 2, 1000),
               line(orderId + "-c", orderId, OrderableTypeEnum::variant, kDiscCookie, 3, 250), waters});
        sql("DELETE FROM price_list_limits");
        if (kind == ReconciledSale::limited) {
            sql("INSERT INTO price_list_limits (id, price_list_id, priceable_type, priceable_id, maximum_quantity)"
                " VALUES (?1, ?2, 'variant', ?3, 1)",
                {std::string(24, '0') + "L1", kReconciledLimitedList, std::to_string(kDiscWater)});
            return;
        }
        if (kind == ReconciledSale::doubledMembership) {
            awaitTask(membershipStep->call(orderId));
            const auto members = awaitTask(registry.get<DiscountRepository>()->getDiscountById(kReconciledMembers));
            const auto writer = registry.get<LegacyDiscountDualWriter>();
            awaitTask(writer->apply(*members,
                                    pricing_storage::DiscountEligibilityResult{{kDiscCookie, kDiscWater}, {kDiscBurger}},
                                    {}, orderId, std::nullopt, true));
            return;
        }
        membership("member", "PX");
        const auto held = awaitTask(registry.get<OrderRepository>()->getOrderByIdWithDetails(orderId, 3, false));
        const auto add = registry.get<AddDiscountUseCase>();
        awaitTask(add->call(kReconciledPlanDiscount, orderId, held, 1, std::nullopt, std::nullopt, true));
        sql("DELETE FROM memberships WHERE id = 'm-member-PX'");
    }

    // The four steps one call after another, as the state machine ran them (`skipped` left
    // out).
    void stepByStep(const std::string& orderId, std::optional<ReconciledStep> skipped = std::nullopt) {
        if (skipped != ReconciledStep::priceListLimits) awaitTask(limitsStep->call(3, orderId));
        if (skipped != ReconciledStep::offers) awaitTask(offersStep->call(orderId));
        if (skipped != ReconciledStep::membership) awaitTask(membershipStep->call(orderId));
        if (skipped != ReconciledStep::unsatisfiedDiscounts) awaitTask(unsatisfiedStep->call(orderId));
    }

    // The sale as stored, as text without ids, times or the order's id: the order's totals,
    // every line (a line of the seed by its name, one made by a step as "new"), the discount
    // applications, their allocations and the offer links, each with the lines it names.
    std::vector<std::string> storedSale(const std::string& orderId) {
        return run([orderId](db::Executor& ex) {
            const auto text = [](const db::SqlValue& value) {
                return std::holds_alternative<std::monostate>(value) ? std::string("NULL") : db::sqlValueText(value);
            };
            const auto joined = [&text](const std::vector<db::SqlValue>& values, std::size_t from) {
                std::string out;
                for (std::size_t i = from; i < values.size(); ++i) out += "|" + text(values[i]);
                return out;
            };
            const std::string prefix = orderId + "-";
            const auto name = [&prefix](const std::string& id) {
                return id.rfind(prefix, 0) == 0 ? id.substr(prefix.size()) : std::string("new");
            };
            std::vector<std::string> rows;
            for (const auto& row : ex.runSelect("SELECT sub_total, total_amount, vat_total, loyalty_amount FROM orders"
                                                " WHERE id = ?1",
                                                {orderId})
                                       .values) {
                rows.push_back("order" + joined(row, 0));
            }
            std::map<std::string, std::string> lines;
            for (const auto& row :
                 ex.runSelect("SELECT id, parent_orderable_id, orderable_type, orderable_id, quantity, unit_price,"
                              " original_unit_price, discounted_unit_price, price_list_id, discount_id, discount_type,"
                              " discount_amount, discount_total, total_amount, undiscounted_total, vat_amount,"
                              " deleted_at IS NOT NULL FROM orderables WHERE order_id = ?1",
                              {orderId})
                     .values) {
                const std::string id = text(row[0]);
                const std::string parent = std::holds_alternative<std::monostate>(row[1]) ? "-" : name(text(row[1]));
                lines[id] = name(id) + "|" + parent + joined(row, 2);
                rows.push_back("line|" + lines[id]);
            }
            const auto lineOf = [&lines](const std::string& id) {
                const auto found = lines.find(id);
                return found == lines.end() ? "unknown " + id : found->second;
            };
            std::map<std::string, std::string> applications;
            for (const auto& row :
                 ex.runSelect("SELECT id, discount_id, type, value_type, value, title, target_selection,"
                              " allocation_method, total_allocated_amount, deleted_at IS NOT NULL"
                              " FROM discount_applications WHERE discountable_id = ?1",
                              {orderId})
                     .values) {
                applications[text(row[0])] = joined(row, 1);
                rows.push_back("application" + joined(row, 1));
            }
            for (const auto& row :
                 ex.runSelect("SELECT a.discount_application_id, a.allocatable_id, a.amount, a.deleted_at IS NOT NULL"
                              " FROM discount_allocations a JOIN discount_applications d"
                              " ON d.id = a.discount_application_id WHERE d.discountable_id = ?1",
                              {orderId})
                     .values) {
                rows.push_back("allocation" + applications[text(row[0])] + " on " + lineOf(text(row[1])) +
                               joined(row, 2));
            }
            for (const auto& row : ex.runSelect("SELECT offer_orderable_id, source_orderable_id, units"
                                                " FROM local_bxgy_offer_sources WHERE order_id = ?1",
                                                {orderId})
                                       .values) {
                rows.push_back("offer link " + lineOf(text(row[0])) + " from " + lineOf(text(row[1])) + joined(row, 2));
            }
            std::sort(rows.begin(), rows.end());
            return rows;
        });
    }

    std::int64_t storedTotal(const std::string& orderId) { return orderRow(orderId)->totalAmount.value_or(-1); }

    std::shared_ptr<ApplyPriceListLimitsUseCase> limitsStep;
    std::shared_ptr<ReconcileBxgyApplicationsUseCase> offersStep;
    std::shared_ptr<ReconcileMembershipDiscountUseCase> membershipStep;
    std::shared_ptr<RemoveUnsatisfiedManualDiscountsUseCase> unsatisfiedStep;
    std::shared_ptr<SaleReconciliation> reconciliation;
};

const char* reconciledStepName(ReconciledStep step) {
    switch (step) {
    case ReconciledStep::priceListLimits: return "limits";
    case ReconciledStep::offers: return "offers";
    case ReconciledStep::membership: return "membership";
    case ReconciledStep::unsatisfiedDiscounts: return "unsatisfied discounts";
    }
    return "?";
}

constexpr ReconciledStep kReconciledSteps[] = {ReconciledStep::priceListLimits, ReconciledStep::offers,
                                               ReconciledStep::membership, ReconciledStep::unsatisfiedDiscounts};

TEST_F(SaleReconciliationTest, StoresWhatTheFourStepsStoreOneCallAfterAnother) {
    struct Case {
        ReconciledSale sale;
        std::vector<ReconciledStep> changing;
    };
    const Case cases[] = {
        {ReconciledSale::limited, {ReconciledStep::priceListLimits, ReconciledStep::offers, ReconciledStep::membership}},
        {ReconciledSale::lapsedDiscount,
         {ReconciledStep::offers, ReconciledStep::membership, ReconciledStep::unsatisfiedDiscounts}},
    };
    int round = 0;
    for (const auto& c : cases) {
        const std::string reference = "r" + std::to_string(round);
        const std::string reconciled = "s" + std::to_string(round);
        ++round;
        sale(reference, c.sale);
        const auto before = storedSale(reference);
        stepByStep(reference);
        ASSERT_NE(storedSale(reference), before) << round;
        sale(reconciled, c.sale);

        const auto outcome = awaitTask(reconciliation->call(reconciled, 3));
        EXPECT_EQ(storedSale(reconciled), storedSale(reference)) << round;
        EXPECT_FALSE(outcome.anyFailed()) << round;
        for (const ReconciledStep step : kReconciledSteps) {
            const bool changes = std::find(c.changing.begin(), c.changing.end(), step) != c.changing.end();
            EXPECT_TRUE(outcome.step(step).ran) << round << " " << reconciledStepName(step);
            EXPECT_EQ(outcome.step(step).changed, changes) << round << " " << reconciledStepName(step);
        }
        EXPECT_EQ(outcome.order.order.totalAmount, storedTotal(reconciled)) << round;
        if (c.sale == ReconciledSale::limited) {
            ASSERT_EQ(outcome.limits.splits.size(), 1u);
            EXPECT_EQ(outcome.limits.splits[0].unitsAtList, 1);
            EXPECT_EQ(outcome.limits.splits[0].unitsAtNextPrice, 2);
        } else {
            EXPECT_EQ(outcome.limits, LimitSplitResult::empty());
        }
    }
}

// A fault in one step rolls back that step's writes alone: the sale ends as the other steps
// one call after another leave it, the failure is the step's, and the totals are those of
// the lines as stored.
TEST_F(SaleReconciliationTest, AFailingStepIsUndoneAloneAndTheOthersKeepTheirWrites) {
    struct Case {
        ReconciledStep step;
        ReconciledSale sale;
        const char* write;
        const char* when;
    };
    const Case cases[] = {
        {ReconciledStep::priceListLimits, ReconciledSale::limited, "INSERT ON orderables", "NEW.orderable_id = '20'"},
        {ReconciledStep::offers, ReconciledSale::limited, "INSERT ON discount_applications", "NEW.discount_id = 7"},
        {ReconciledStep::membership, ReconciledSale::limited, "INSERT ON discount_allocations",
         "(SELECT discount_id FROM discount_applications WHERE id = NEW.discount_application_id) = 10"},
        {ReconciledStep::offers, ReconciledSale::lapsedDiscount, "INSERT ON discount_applications", "NEW.discount_id = 7"},
        {ReconciledStep::membership, ReconciledSale::lapsedDiscount, "INSERT ON discount_allocations",
         "(SELECT discount_id FROM discount_applications WHERE id = NEW.discount_application_id) = 10"},
        {ReconciledStep::unsatisfiedDiscounts, ReconciledSale::lapsedDiscount, "UPDATE ON discount_applications",
         "OLD.discount_id = 30 AND NEW.deleted_at IS NOT NULL"},
        // Both copies are taken off before the fresh one fails.
        {ReconciledStep::membership, ReconciledSale::doubledMembership, "INSERT ON discount_allocations",
         "(SELECT discount_id FROM discount_applications WHERE id = NEW.discount_application_id) = 10"},
    };
    int round = 0;
    for (const auto& c : cases) {
        const std::string reference = "r" + std::to_string(round);
        const std::string reconciled = "s" + std::to_string(round);
        const std::string name = std::string(reconciledStepName(c.step)) + " failing, round " + std::to_string(round);
        ++round;
        sale(reference, c.sale);
        stepByStep(reference, c.step);
        sale(reconciled, c.sale);

        brelo::testing::armWriteFaultWhen(sqlRunner(), "step_fault", c.write, c.when);
        const auto outcome = awaitTask(reconciliation->call(reconciled, 3));
        brelo::testing::disarmWriteFaultWhen(sqlRunner(), "step_fault");

        EXPECT_EQ(storedSale(reconciled), storedSale(reference)) << name;
        for (const ReconciledStep step : kReconciledSteps) {
            const auto& record = outcome.step(step);
            if (step != c.step) {
                EXPECT_TRUE(record.ran) << name << ": " << reconciledStepName(step);
                EXPECT_EQ(record.failure, nullptr) << name << ": " << reconciledStepName(step);
                continue;
            }
            EXPECT_FALSE(record.ran) << name;
            EXPECT_FALSE(record.changed) << name;
            ASSERT_NE(record.failure, nullptr) << name;
            try {
                std::rethrow_exception(record.failure);
            } catch (const std::exception& error) {
                EXPECT_THAT(error.what(), HasSubstr("injected fault")) << name;
            }
        }
        // The totals stored are those of the lines as stored: storing them again changes nothing.
        const auto stored = storedSale(reconciled);
        EXPECT_EQ(outcome.order.order.totalAmount, storedTotal(reconciled)) << name;
        awaitTask(registry.get<PersistOrderTotalsUseCase>()->callByOrderId(reconciled));
        EXPECT_EQ(storedSale(reconciled), stored) << name;
    }
}

// The registry's reconciliation sends one database job for the four steps and the totals.
TEST_F(SaleReconciliationTest, TheRegistrysReconciliationIsOneJob) {
    sale("o1", ReconciledSale::lapsedDiscount);
    const auto fromRegistry = registry.get<SaleReconciliation>();
    const std::uint64_t before = database->jobsDone();
    const auto outcome = awaitTask(fromRegistry->call("o1", 3));
    EXPECT_EQ(database->jobsDone() - before, 1u);
    EXPECT_FALSE(outcome.anyFailed());
    EXPECT_TRUE(outcome.step(ReconciledStep::offers).changed);
    EXPECT_TRUE(outcome.step(ReconciledStep::membership).changed);
    EXPECT_TRUE(outcome.step(ReconciledStep::unsatisfiedDiscounts).changed);
    EXPECT_EQ(outcome.order.order.totalAmount, storedTotal("o1"));

    EXPECT_THROW(awaitTask(fromRegistry->call("", 3)), std::invalid_argument);
}

}  // namespace
}  // namespace brelo::ordering
