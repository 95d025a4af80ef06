#include "app/components/date_range/date_range_picker_sheet.h"

#include "app/components/date_range/date_range_picker_view_model.h"

#include <qcoro/qcorosignal.h>

#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/qqml.h>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <stdexcept>

namespace brelo {

namespace DateRangePickerSheet {

QCoro::Task<std::optional<DateRangeSelectionResult>> show(DateRangePickerPresenter& presenter,
                                                          std::optional<DateRange> range, QDateTime now) {
    auto bloc = std::make_shared<DateRangePickerBloc>(range, now);
    std::optional<DateRangeSelectionResult> result;
    std::exception_ptr failure;
    try {
        auto shown = presenter.present(bloc);
        result = co_await std::move(shown);
    } catch (...) {
        failure = std::current_exception();
    }
    bloc->close();
    if (failure) std::rethrow_exception(failure);
    co_return result;
}

}  // namespace DateRangePickerSheet

QuickDateRangePickerPresenter::QuickDateRangePickerPresenter(QQuickItem* opener) : _opener(opener) {}

QCoro::Task<std::optional<DateRangeSelectionResult>> QuickDateRangePickerPresenter::present(
    std::shared_ptr<DateRangePickerBloc> bloc) {
    if (!_opener || !_opener->window()) throw std::runtime_error("The date-range picker has no window to open in");
    QQmlEngine* engine = qmlEngine(_opener);
    if (!engine) throw std::runtime_error("The date-range picker's opener is not a QML item");
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Brelo/App/components/date_range/DateRangePickerSheet.qml")));
    auto* viewModel = new DateRangePickerViewModel(bloc);
    QObject* sheet = component.createWithInitialProperties(
        {{QStringLiteral("viewModel"), QVariant::fromValue<QObject*>(viewModel)},
         {QStringLiteral("destroyOnClose"), true}},
        qmlContext(_opener));
    if (!sheet) {
        delete viewModel;
        throw std::runtime_error("The date-range picker cannot be shown: " + component.errorString().toStdString());
    }
    viewModel->setParent(sheet);
    auto* item = qobject_cast<QQuickItem*>(sheet);
    if (item) item->setParentItem(_opener->window()->contentItem());
    DateRangeSheetFinishedRelay relay;
    QObject::connect(sheet, SIGNAL(finished(QVariant, bool)), &relay, SLOT(onFinished(QVariant, bool)));
    QMetaObject::invokeMethod(sheet, "open");
    co_await qCoro(&relay, &DateRangeSheetFinishedRelay::done);
    if (!relay.hasValue) co_return std::nullopt;
    const QVariantMap map = relay.value.toMap();
    const QDate start = DateRangePickerViewModel::parseIsoDate(map.value(QStringLiteral("start")).toString());
    const QDate end = DateRangePickerViewModel::parseIsoDate(map.value(QStringLiteral("end")).toString());
    if (!start.isValid() || !end.isValid()) co_return std::nullopt;
    co_return DateRangeSelectionResult{{start, end}, map.value(QStringLiteral("label")).toString().toStdString()};
}

}  // namespace brelo
