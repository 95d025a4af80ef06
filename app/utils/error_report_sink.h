#pragma once

// What the back-office client and the database hand the error-reporting service:
// breadcrumbs for time-outs and exception reports with tags and contexts for every other
// failure.

#include <QtCore/QDateTime>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace brelo {

struct ErrorBreadcrumb {
    std::string message;
    std::string category;
    std::string level;  // "warning", "info", ...
    QDateTime timestamp;
    nlohmann::ordered_json data;
};

struct ErrorReport {
    std::string exceptionType;
    std::string message;
    std::string stackTrace;
    std::vector<std::pair<std::string, std::string>> tags;
    nlohmann::ordered_json contexts = nlohmann::ordered_json::object();  // name -> object
};

class ErrorReportSink {
public:
    virtual ~ErrorReportSink() = default;
    // Neither may throw; reporting is fire and forget.
    virtual void addBreadcrumb(ErrorBreadcrumb breadcrumb) noexcept = 0;
    virtual void captureException(ErrorReport report) noexcept = 0;
};

class NullErrorReportSink final : public ErrorReportSink {
public:
    void addBreadcrumb(ErrorBreadcrumb) noexcept override {}
    void captureException(ErrorReport) noexcept override {}
};

class MemoryErrorReportSink final : public ErrorReportSink {
public:
    void addBreadcrumb(ErrorBreadcrumb breadcrumb) noexcept override { breadcrumbs.push_back(std::move(breadcrumb)); }
    void captureException(ErrorReport report) noexcept override { reports.push_back(std::move(report)); }

    std::vector<ErrorBreadcrumb> breadcrumbs;
    std::vector<ErrorReport> reports;
};

}  // namespace brelo
