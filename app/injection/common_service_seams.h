#pragma once

// What the common services (the back-office client, the clock service, the scheduler, the
// device role) take from services that are created elsewhere: the in-app log, the
// preferences, the error-reporting service, the environment's back-office address and the
// application lifecycle. Each accessor answers with the process-wide object when one has
// been installed, else with a stand-in (a log that drops lines, preferences kept in
// memory, no error reports, an empty address, no resume events).

#include "app/network/api_client.h"
#include "app/utils/error_report_sink.h"
#include "app/services/time_service.h"
#include "app/utils/key_value_store.h"
#include "app/utils/log_sink.h"

#include <memory>

namespace brelo {

struct CommonServiceSeams {
    std::shared_ptr<LogSink> log;
    std::shared_ptr<KeyValueStore> preferences;
    std::shared_ptr<ErrorReportSink> errorReports;
    std::shared_ptr<AppResumeSource> lifecycle;
    ApiClientSettings backOffice;
    TimeServiceSettings timeServer;
};

// The seams in force; stand-ins until installCommonServiceSeams() is called.
const CommonServiceSeams& commonServiceSeams();
// Installs the process-wide objects; missing members keep their stand-ins.
void installCommonServiceSeams(CommonServiceSeams seams);

}  // namespace brelo
