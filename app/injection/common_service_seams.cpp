#include "app/injection/common_service_seams.h"

namespace brelo {

namespace {

CommonServiceSeams& current() {
    static CommonServiceSeams seams{std::make_shared<NullLogSink>(), std::make_shared<MemoryKeyValueStore>(),
                                    std::make_shared<NullErrorReportSink>(), nullptr, ApiClientSettings{},
                                    TimeServiceSettings{}};
    return seams;
}

}  // namespace

const CommonServiceSeams& commonServiceSeams() {
    return current();
}

void installCommonServiceSeams(CommonServiceSeams seams) {
    CommonServiceSeams& target = current();
    if (seams.log) target.log = std::move(seams.log);
    if (seams.preferences) target.preferences = std::move(seams.preferences);
    if (seams.errorReports) target.errorReports = std::move(seams.errorReports);
    if (seams.lifecycle) target.lifecycle = std::move(seams.lifecycle);
    target.backOffice = std::move(seams.backOffice);
    target.timeServer = std::move(seams.timeServer);
}

}  // namespace brelo
