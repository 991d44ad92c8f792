#include "shell/AppShellNeighbours.h"

#include "ZOVClasses/AlertControllerMethods.h"
#include "ns/Dispatch.h"
#include "records/AppImageGroups.h"
#include "records/AppNeighbours.h"
#include "records/AppRecordServices.h"
#include "records/Attendance.h"
#include "shell/AppCrashReportingTool.h"
#include "shell/AppSettings.h"
#include "shell/GlobalsDelegateObject.h"
#include "shell/ModelMethods.h"

namespace {

class ShellRecordRefresh : public RecordRefreshService {
public:
    void refreshTableForNEBOrmModelTable(const std::string& table, const std::string& key) override {
        ModelMethods::refreshTableForNEBOrmModelTable(table, key);
    }
    std::optional<std::vector<std::string>> refreshTableProcedureForTable(const std::string& table,
                                                                          const std::string& key,
                                                                          ns::Error* error) override {
        ns::Error failure;
        auto statements = ModelMethods::refreshTableProcedureForTable(table, key, std::string(), &failure);
        ns::setError(error, failure);
        if (failure.isSet()) return std::nullopt;
        return statements ? std::move(statements) : std::vector<std::string>{};
    }
    std::vector<std::string> activeAttendanceIusers() override {
        // Asked from background queues as well: the session's copy of its list is read, never the list itself.
        std::vector<std::string> users;
        const auto session = GlobalsDelegateObject::shared();
        if (!session) return users;
        for (const auto& attendance : session->attendancesSnapshot())
            if (attendance->isActive())
                users.push_back(attendance->iuser().isNull() ? std::string() : attendance->iuser().stringValue());
        return users;
    }
    bool isOrvanProduct() override { return AppSettings::isOrvanProduct(); }
    bool isRetailProduct() override { return AppSettings::isRetailProduct(); }
    std::string cashRegisterCode() override { return GlobalsDelegateObject::cashRegisterCode(); }
    void logEventName(const std::string& name, const std::vector<std::pair<std::string, std::string>>& parameters,
                      int status) override {
        ns::Value dictionary{ns::Dictionary()};
        for (const auto& [key, value] : parameters) dictionary.set(ns::Value(key), ns::Value(value));
        AppCrashReportingTool::logEventName(name, dictionary, status);
    }
};

// The records' alerts: asked from background queues too, so each is shown from the main queue.
class ShellAlerts : public AlertService {
public:
    void showAlert(int kind, const std::string& title, const std::string& message) override {
        ns::dispatchAsync(ns::mainQueue(), [kind, title, message] {
            AlertControllerMethods::showAlert(kind, title, message, nullptr);
        });
    }
};

}  // namespace

std::shared_ptr<AlertService> AppShellNeighbours::makeAlertService() { return std::make_shared<ShellAlerts>(); }

std::shared_ptr<RecordRefreshService> AppShellNeighbours::makeRecordRefreshService() {
    return std::make_shared<ShellRecordRefresh>();
}

void AppShellNeighbours::install() {
    AppNeighbours::setRecordRefresh(makeRecordRefreshService());
    AppNeighbours::setAlerts(makeAlertService());
    AppRecordServices::install();
    AppNeighbours::installRegistered();
    AppImageGroups::install();
}
