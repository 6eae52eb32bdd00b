/*
 * Starts the cloud services once per process from a single loaded configuration. The mutex is held
 * for the whole start-up, so a second caller, or another thread asking for the state, waits until
 * it has finished. The configuration is stored first because each later step takes its setting
 * from it.
 */
#include "platform/cloud/CloudApp.h"

#include "platform/cloud/Analytics.h"
#include "platform/cloud/CrashReporter.h"
#include "platform/cloud/DocumentStore.h"
#include "platform/foundation/Bundle.h"

#include <mutex>

namespace Cloud {

namespace {

std::mutex s_mutex;
std::optional<CloudConfiguration> s_configuration;

std::string applicationDescription(const Foundation::Bundle& bundle)
{
    auto name = bundle.infoString("CFBundleName").value_or("Application");
    auto version = bundle.infoString("CFBundleShortVersionString").value_or("?");
    auto build = bundle.infoString("CFBundleVersion").value_or("?");
    return name + " " + version + " (" + build + ")";
}

} // namespace

void CloudApp::configure()
{
    std::lock_guard lock(s_mutex);
    if (s_configuration)
        return;
    auto bundle = Foundation::Bundle::main();
    auto file = bundle->pathForResource("CloudServices", "json")
                    .value_or(bundle->bundlePath() / "CloudServices.json");
    s_configuration = CloudConfiguration::load(file);

    Analytics::start(s_configuration->analyticsEnabled);
    auto crashReports = CrashReporter::defaultDirectory();
    // install() also moves the reports of earlier runs into the pending folder, so it has to come
    // before sending; when it returns false, nothing is sent in this run.
    if (CrashReporter::install(crashReports, applicationDescription(*bundle)))
        CrashReporter::sendPendingReports(crashReports, s_configuration->crashReports);
    DocumentStore::shared()->setEndpoint(s_configuration->documentStore);
}

bool CloudApp::isConfigured()
{
    std::lock_guard lock(s_mutex);
    return s_configuration.has_value();
}

std::optional<CloudConfiguration> CloudApp::configuration()
{
    std::lock_guard lock(s_mutex);
    return s_configuration;
}

} // namespace Cloud
