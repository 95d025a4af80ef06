#include "app/features/unified_configuration/domain/unified_configuration_document.h"

#include "app/features/unified_configuration/test_support/full_configuration_document.h"

#include <gtest/gtest.h>

namespace brelo::unified_config {
namespace {

UnifiedConfigurationModel read(const char* text) {
    return UnifiedConfigurationModel::fromJson(Json::parse(text));
}

TEST(ConfigurationDocumentTest, FullDocumentReadsWithDefaultsWhereKeysAreAbsent) {
    const ConfigLoadResult result = readConfigurationDocument(Json::parse(kFullConfigurationDocument));
    ASSERT_TRUE(result.failures.empty()) << result.failures[0].namespaceName << ": " << result.failures[0].error;
    const UnifiedConfigurationModel& doc = result.model;

    // Defaults of the payment devices.
    ASSERT_TRUE(doc.sumup);
    EXPECT_EQ(doc.sumup->currencyCode, "EUR");
    EXPECT_TRUE(doc.sumup->skipSuccessScreen);
    EXPECT_FALSE(doc.sumup->skipFailedScreen);
    EXPECT_EQ(doc.sumup->timeout, 30);
    EXPECT_EQ(doc.sumup->baseUrl, kDefaultSumupBaseUrl);
    ASSERT_TRUE(doc.revolut);
    EXPECT_EQ(doc.revolut->apiVersion, "2025-12-04");
    EXPECT_EQ(doc.revolut->environment, "sandbox");
    EXPECT_EQ(doc.revolut->captureMode, "automatic");
    EXPECT_EQ(doc.revolut->pollingInterval, 2);
    EXPECT_EQ(doc.revolut->maxPollingAttempts, 45);
    ASSERT_TRUE(doc.trustPayments);
    EXPECT_TRUE(doc.trustPayments->waitMode);
    EXPECT_EQ(doc.trustPayments->maxPollingAttempts, 12);
    ASSERT_TRUE(doc.vivaWallet);
    EXPECT_EQ(doc.vivaWallet->port, 9564);
    EXPECT_EQ(doc.vivaWallet->timeout, 90);
    EXPECT_DOUBLE_EQ(doc.vivaWallet->isvFeePercentage, 1.25);
    EXPECT_EQ(doc.vivaWallet->ipAddress, "10.0.0.40");
    ASSERT_TRUE(doc.bov);
    EXPECT_EQ(doc.bov->port, 2000);
    EXPECT_EQ(doc.bov->currencyCode, "978");
    ASSERT_TRUE(doc.cashmatic);
    EXPECT_EQ(doc.cashmatic->port, 80);
    EXPECT_EQ(doc.ishidaScales->refreshMinutes, 15);
    EXPECT_EQ(doc.digiScales->storeno, std::nullopt);

    // The pos namespace: present sections, defaults of present objects, absent sections.
    ASSERT_TRUE(doc.pos);
    const PosConfigModel& pos = *doc.pos;
    EXPECT_EQ(pos.grid->breakpoints->mdL->cols, 6);
    EXPECT_EQ(pos.grid->tile->aspectRatio, 1.0);
    EXPECT_EQ(pos.layouts->layoutDefault->taxons->position, "left");
    EXPECT_FALSE(pos.layouts->layoutDefault->products->localInventory->isRequired);
    EXPECT_FALSE(pos.layouts->layoutDefault->productionMessages->isVisible);
    EXPECT_EQ(pos.layouts->layoutDefault->refunds, nullptr);
    EXPECT_TRUE(pos.register_->ui->newSaleButton->isVisible);
    EXPECT_FALSE(pos.register_->ui->quickCashButton->isVisible);
    EXPECT_EQ(pos.register_->ui->skipSendButton, nullptr);
    EXPECT_EQ(pos.register_->ui->preBillButton->mode, PreBillButtonModeConfig::withQr);
    EXPECT_TRUE(pos.register_->paymentOptions->isVisible);
    EXPECT_TRUE(pos.register_->payment->tip->isVisible);
    EXPECT_FALSE(pos.register_->payment->cash->amountGiven->isAutoFocused);
    EXPECT_TRUE(pos.register_->order->unprocessedItemsGuard->isEnabled);
    EXPECT_TRUE(pos.register_->cart->lineItem->groupIdentical);
    EXPECT_FALSE(pos.deviceTopology->slave->payment->isEnabled);
    EXPECT_EQ(pos.ui->navigation->position, "top");
    EXPECT_EQ(pos.ui->theme, ThemeModeConfig::dark);
    EXPECT_TRUE(pos.security->login->autoSubmit->isEnabled);
    EXPECT_EQ(pos.security->logout->mode, LogoutModeConfig::afterInactivity);
    EXPECT_EQ(pos.receipt->orderNumber->digitCount, 3);
    EXPECT_FALSE(pos.receipt->checkoutFields);
    EXPECT_EQ(pos.receipt->voucher->codeFormat, std::nullopt);
    EXPECT_FALSE(pos.order->pack->parts->isEnabled);
    EXPECT_EQ(pos.system->logging->level, LogLevel::warning);
    EXPECT_FALSE(pos.fiscalPrinter->zReading->electronicJournal->isEnabled);
    EXPECT_EQ(pos.fiscalPrinter->zReadingSchedule->dailyAt(), "23:30");
    EXPECT_EQ(pos.sync->offlineHours->max, 48);
    EXPECT_EQ(pos.sync->uploadPaused, std::nullopt);
    EXPECT_EQ(pos.till->audit, nullptr);
    EXPECT_EQ(pos.business->accountId, "1042");
    EXPECT_EQ(pos.customer->mandatoryFields,
              (std::vector<CustomerFieldEnum>{CustomerFieldEnum::phone, CustomerFieldEnum::email}));

    // The other namespaces.
    EXPECT_EQ(doc.orders->salesChannel->genericAddonId, "77");
    EXPECT_EQ(doc.fiscal->mt->exo->status, ExoStatus::granted);
    EXPECT_EQ(doc.fiscal->identity->address->line2, std::nullopt);
    EXPECT_EQ(doc.loyaltyConversion->autoConvertAt->value, 1000);
    ASSERT_EQ(doc.tenant->support->methods.size(), 2u);
    EXPECT_EQ(doc.tenant->support->methods[1].label, std::nullopt);
    EXPECT_EQ(doc.tenant->contact, nullptr);
    EXPECT_EQ(doc.pack->change->isAllowed, true);
    EXPECT_EQ(doc.invoices->terms, "30");
    EXPECT_EQ(doc.invoices->eInvoice->isAlwaysAttached, true);
    ASSERT_EQ(doc.invoices->payment->bankAccounts.size(), 1u);
    const auto rows = filledDetails(doc.invoices->payment->bankAccounts[0]);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (BankAccountDetailRow{true, "IBAN", "MT84MALT011000012345MTLCAST001S"}));
    EXPECT_EQ(rows[1], (BankAccountDetailRow{false, "SWIFT/BIC", "VALLMTMT"}));
    EXPECT_EQ(displayBankName(doc.invoices->payment->bankAccounts[0]), "Bank of Valletta");

    // The five keyed namespaces.
    ASSERT_TRUE(doc.productionCenters);
    EXPECT_EQ(doc.productionCenters->size(), 2u);
    const auto& kitchen = doc.productionCenters->at("01jkitchen0000000000000000");
    EXPECT_EQ(kitchen->production->ticket->copyCount, 2);
    EXPECT_EQ(kitchen->production->ticket->item->addon->defaults->visibility, DefaultAddonVisibility::both);
    EXPECT_EQ(doc.productionCenters->at("01jbar000000000000000000000")->production->ticket, nullptr);
    EXPECT_EQ(doc.voucherVariants->at("1201")->voucher->defaultExpiryMonths, 24);
    EXPECT_EQ(doc.voucherVariants->at("1202")->voucher, nullptr);
    EXPECT_EQ(doc.giftReceiptVariants->at("3301")->defaultExpiryMonths, 1);
    EXPECT_EQ(doc.packVariants->at("4401")->change->isAllowed, false);
    EXPECT_EQ(doc.navigationTabs->at("register")->authRequired, true);
    EXPECT_EQ(doc.navigationTabs->at("pickup_board")->authRequired, false);
}

TEST(ConfigurationDocumentTest, JsonFormWritesEveryKeyAndReadsBackEqual) {
    const auto doc = read(kFullConfigurationDocument);
    const Json written = doc.toJson();
    ASSERT_EQ(written.size(), 25u);
    auto it = written.begin();
    for (const auto name : kNamespaceNames) EXPECT_EQ((it++).key(), name);
    EXPECT_EQ(written["pos"].size(), PosConfigModel::kFieldCount);
    EXPECT_EQ(written["sumup"].size(), 9u);
    EXPECT_TRUE(written["sumup"]["cloud_reader_id"].is_null());
    EXPECT_EQ(written["pos"]["receipt"].size(), 11u);
    EXPECT_EQ(written["pos"]["till"]["audit"], nullptr);

    // The navigation tabs' JSON form is for display only and is not read back.
    Json readable = written;
    readable["navigation_tabs"] = nullptr;
    auto withoutTabs = doc;
    withoutTabs.navigationTabs.reset();
    const auto reread = UnifiedConfigurationModel::fromJson(readable);
    EXPECT_EQ(reread, withoutTabs);
    EXPECT_EQ(reread.hash(), withoutTabs.hash());
    EXPECT_EQ(reread.toJson(), readable);
}

TEST(ConfigurationDocumentTest, EmptyObjectsGiveAbsentFieldsAndPresentRecords) {
    const auto empty = read("{}");
    const Json written = empty.toJson();
    ASSERT_EQ(written.size(), 25u);
    for (const auto& item : written.items()) EXPECT_TRUE(item.value().is_null()) << item.key();

    const auto doc = read(R"({"pos": {"till": {"is_enforced": true}}, "fiscal": {}})");
    ASSERT_TRUE(doc.fiscal);
    EXPECT_EQ(doc.fiscal->toJson().dump(), R"({"jurisdiction":null,"identity":null,"mt":null})");
    const Json pos = doc.pos->toJson();
    ASSERT_EQ(pos.size(), 23u);
    EXPECT_EQ(pos["till"].dump(),
              R"({"is_enforced":true,"shared_drawer":null,"audit":null,"movement":null,"blind_count":null,"revoke":null})");
}

TEST(ConfigurationDocumentTest, AWrongKindFailsOnlyItsNamespace) {
    const auto data = Json::parse(R"({
        "sumup": {"timeout": "30"},
        "legacy": {"x": 1},
        "loyalty": {"platform_id": "p1"},
        "voucher_variants": {"1": {"voucher": {}}, "2": null},
        "pos": {"ui": {"theme": "dark"}}
    })");
    const auto result = readConfigurationDocument(data);
    ASSERT_EQ(result.failures.size(), 2u);
    EXPECT_EQ(result.failures[0].namespaceName, "sumup");
    EXPECT_NE(result.failures[0].error.find("sumup.timeout"), std::string::npos) << result.failures[0].error;
    EXPECT_EQ(result.failures[1].namespaceName, "voucher_variants");
    EXPECT_EQ(result.model.sumup, nullptr);
    EXPECT_FALSE(result.model.voucherVariants);
    EXPECT_EQ(result.model.loyalty->platformId, "p1");
    EXPECT_EQ(result.model.pos->ui->theme, ThemeModeConfig::dark);
}

TEST(ConfigurationDocumentTest, ANonObjectDocumentFailsWhole) {
    EXPECT_THROW(readConfigurationDocument(Json::array()), ConfigTypeError);
}

TEST(WithNamespaceFromTest, RestoresTheLastGoodValueOfOneNamespace) {
    const auto previous = read(R"({"voucher_variants": {"1": {}, "2": {"voucher": {"default_expiry_months": 3}}},
                                   "pack": {"change": {"is_allowed": true}},
                                   "pack_variants": {"9": {}},
                                   "loyalty": {"platform_id": "old"}})");
    // The new load: voucher_variants failed, pack changed, loyalty is gone.
    const auto result = readConfigurationDocument(Json::parse(
        R"({"voucher_variants": {"1": 5}, "pack": {"change": {"is_allowed": false}}, "tenant": {}})"));
    ASSERT_EQ(result.failures.size(), 1u);
    auto merged = result.model;
    for (const auto& failure : result.failures) merged = withNamespaceFrom(merged, failure.namespaceName, previous);

    EXPECT_EQ(merged.voucherVariants, previous.voucherVariants);
    EXPECT_EQ(merged.voucherVariants->size(), 2u);
    EXPECT_EQ(merged.pack->change->isAllowed, false);
    EXPECT_FALSE(merged.packVariants);
    EXPECT_EQ(merged.loyalty, nullptr);
    ASSERT_TRUE(merged.tenant);
    // The untouched namespaces are the same records, not copies.
    EXPECT_EQ(merged.tenant.get(), result.model.tenant.get());

    // "pack" replaces only pack, never pack_variants.
    const auto packOnly = withNamespaceFrom(result.model, "pack", previous);
    EXPECT_EQ(packOnly.pack, previous.pack);
    EXPECT_FALSE(packOnly.packVariants);
    // An absent previous value is taken too.
    EXPECT_EQ(withNamespaceFrom(result.model, "tenant", previous).tenant, nullptr);
    // Names match exactly; unknown names change nothing.
    EXPECT_EQ(withNamespaceFrom(result.model, "Pack", previous), result.model);
    EXPECT_EQ(withNamespaceFrom(result.model, "legacy", previous), result.model);
}

TEST(ConfigurationEqualityTest, EqualContentIsEqualAndHashesAlike) {
    const auto a = read(kFullConfigurationDocument);
    const auto b = read(kFullConfigurationDocument);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_EQ(a.toString(), b.toString());
    EXPECT_TRUE(a.toString().starts_with("UnifiedConfigurationModel(pos: PosConfigModel(layouts: "));
    EXPECT_NE(a.toString().find(", invoices: InvoicesConfigModel(terms: 30, "), std::string::npos);
}

TEST(ConfigurationEqualityTest, ADeepChangeReachesTheRootAndSparesSiblings) {
    const auto base = read(R"({"pos": {"register": {"order": {"line_item": {"image": {"is_visible": true}}}},
                                       "ui": {"theme": "dark"}}})");
    auto changed = base;
    auto pos = *base.pos;
    auto reg = *pos.register_;
    auto order = *reg.order;
    auto lineItem = *order.lineItem;
    auto image = *lineItem.image;
    image.isVisible = false;
    lineItem.image = std::make_shared<const LineItemImageConfigModel>(image);
    order.lineItem = std::make_shared<const LineItemConfigModel>(lineItem);
    reg.order = std::make_shared<const OrderConfigModel>(order);
    pos.register_ = std::make_shared<const RegisterConfigModel>(reg);
    changed.pos = std::make_shared<const PosConfigModel>(pos);

    EXPECT_NE(changed, base);
    EXPECT_NE(*changed.pos, *base.pos);
    EXPECT_NE(*changed.pos->register_, *base.pos->register_);
    EXPECT_EQ(*changed.pos->ui, *base.pos->ui);
    EXPECT_NE(changed.hash(), base.hash());
}

TEST(ConfigurationEqualityTest, ListsCountOrderAndAbsence) {
    const auto twoNotes = [](const char* notes) {
        return ReceiptConfigModel::fromJson(Json::parse(std::string(R"({"notes": )") + notes + "}"));
    };
    EXPECT_EQ(twoNotes(R"(["a", "b"])"), twoNotes(R"(["a", "b"])"));
    EXPECT_EQ(twoNotes(R"(["a", "b"])").hash(), twoNotes(R"(["a", "b"])").hash());
    EXPECT_NE(twoNotes(R"(["a", "b"])"), twoNotes(R"(["b", "a"])"));

    const auto absent = PaymentOptionsModel::fromJson(Json::parse("{}"));
    const auto empty = PaymentOptionsModel::fromJson(Json::parse(R"({"active_list": []})"));
    EXPECT_NE(absent, empty);
    EXPECT_EQ(absent.toString(), "PaymentOptionsModel(defaultOption: null, activeList: null)");
    EXPECT_EQ(empty.toString(), "PaymentOptionsModel(defaultOption: null, activeList: [])");

    // An absent nested model is not a nested model whose fields are all absent.
    EXPECT_NE(read(R"({"pos": {}})"), read(R"({"pos": {"ui": {}}})"));

    const auto swapped = OrderAutoCompleteConfigModel::fromJson(Json::parse(R"({"bolt": {"is_enabled": true}, "wolt": {}})"));
    const auto unswapped = OrderAutoCompleteConfigModel::fromJson(Json::parse(R"({"bolt": {}, "wolt": {"is_enabled": true}})"));
    EXPECT_NE(swapped, unswapped);

    const auto accounts = [](const char* iban) {
        return InvoicesPaymentConfigModel::fromJson(
            Json::parse(std::string(R"({"bank_accounts": [{"iban": ")") + iban + R"("}]})"));
    };
    EXPECT_NE(accounts("MT1"), accounts("MT2"));
    EXPECT_EQ(InvoicesPaymentConfigModel::fromJson(Json::object()).toString(),
              "InvoicesPaymentConfigModel(bankAccounts: [])");
}

TEST(ConfigurationEqualityTest, MapsIgnoreEntryOrder) {
    const auto a = read(R"({"navigation_tabs": {"a": {}, "b": {"pos": {"navigation": {"tab": {"auth": {"is_required": 1}}}}}}})");
    const auto b = read(R"({"navigation_tabs": {"b": {"pos": {"navigation": {"tab": {"auth": {"is_required": "true"}}}}}, "a": {}}})");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.hash(), b.hash());
    const auto c = read(R"({"navigation_tabs": {"a": {}, "b": {}}})");
    EXPECT_NE(a, c);
    EXPECT_NE(read(R"({"navigation_tabs": {}})"), read("{}"));
}

TEST(ConfigurationEqualityTest, RealNumbersAndSchedules) {
    VivaWalletConfigModel plus, minus;
    plus.isvFeePercentage = 0.0;
    minus.isvFeePercentage = -0.0;
    EXPECT_EQ(plus, minus);
    EXPECT_EQ(plus.hash(), minus.hash());
    VivaWalletConfigModel nanA, nanB;
    nanA.isvFeePercentage = nanB.isvFeePercentage = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(nanA, nanB);

    EXPECT_EQ(ZReadingScheduleConfigModel::disabled(), ZReadingScheduleConfigModel::disabled());
    EXPECT_EQ(ZReadingScheduleConfigModel::disabled().hash(), ZReadingScheduleConfigModel::disabled().hash());
    EXPECT_NE(ZReadingScheduleConfigModel::disabled(), ZReadingScheduleConfigModel::daily(""));
    EXPECT_NE(ZReadingScheduleConfigModel::daily("22:00"), ZReadingScheduleConfigModel::daily("23:00"));
    EXPECT_EQ(ZReadingScheduleConfigModel::daily("23:00").toString(),
              "ZReadingScheduleConfigModel.daily(dailyAt: 23:00)");
    EXPECT_EQ(ZReadingScheduleConfigModel::disabled().toString(), "ZReadingScheduleConfigModel.disabled()");
}

TEST(ConfigurationEqualityTest, WhereAModelSitsDoesNotMatter) {
    const auto doc = read(R"({"pos": {"production": {"ticket": {"copy_count": 2}},
                                      "order": {"pack": {}}, "register": {"order": {"pack": {}}}},
                              "production_centers": {"c1": {"production": {"ticket": {"copy_count": 2}}}}})");
    EXPECT_EQ(*doc.pos->production, *doc.productionCenters->at("c1")->production);
    EXPECT_EQ(doc.pos->production->hash(), doc.productionCenters->at("c1")->production->hash());
    EXPECT_EQ(*doc.pos->order, *doc.pos->register_->order);
    EXPECT_NE(doc.pos->order.get(), doc.pos->register_->order.get());
}

TEST(ConfigurationEqualityTest, SameShapeTypesHashApart) {
    LineItemFixedDiscountConfigModel fixed;
    LineItemPercentageDiscountConfigModel percentage;
    fixed.isEnabled = percentage.isEnabled = true;
    EXPECT_NE(fixed.hash(), percentage.hash());
    EXPECT_EQ(fixed.toString(), "LineItemFixedDiscountConfigModel(isEnabled: true)");
}

TEST(ConfigurationTextFormTest, ShowsFieldsInDeclaredOrderWithChoiceNames) {
    const auto login = LoginConfigModel::fromJson(Json::parse(R"({"mode": "pin_first", "auto_submit": {"is_enabled": true}})"));
    EXPECT_EQ(login.toString(),
              "LoginConfigModel(mode: LoginModeConfig.pinFirst, autoSubmit: LoginAutoSubmitConfigModel(isEnabled: true))");
    const auto filter = OrderItemsFilterConfigModel::fromJson(Json::parse(R"({"default": "all", "active_list": ["all"]})"));
    EXPECT_EQ(filter.toString(), "OrderItemsFilterConfigModel(defaultValue: all, activeList: [all])");
    const auto header = TicketHeaderConfigModel::fromJson(Json::object()).toString();
    const auto summary = TicketSummaryConfigModel::fromJson(Json::object()).toString();
    EXPECT_NE(header.find("dueTime: null, printedAt: null"), std::string::npos);
    EXPECT_NE(summary.find("orderId: null, printedAt: null"), std::string::npos);
    EXPECT_EQ(ScalingConfigModel::fromJson(Json::parse(R"({"factor": 2})")).toString(),
              "ScalingConfigModel(isEnabled: null, thresholdWidth: null, factor: 2.0)");
}

}  // namespace
}  // namespace brelo::unified_config
