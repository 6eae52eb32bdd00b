/*
 * Keeps one process-wide default configuration behind a mutex and hands out copies of it, so
 * replacing the default leaves configurations taken earlier unchanged.
 */
#include "platform/objectstore/Configuration.h"

#include "platform/foundation/Sandbox.h"

#include <mutex>

namespace ObjectStore {

namespace {

std::mutex s_defaultMutex;
Configuration* s_default = nullptr;

} // namespace

std::filesystem::path Configuration::defaultFilePath()
{
    return Foundation::Sandbox::documents() / "default.sqlite";
}

Configuration Configuration::defaultConfiguration()
{
    std::lock_guard lock(s_defaultMutex);
    if (!s_default)
        return Configuration {};
    return *s_default;
}

void Configuration::setDefaultConfiguration(Configuration configuration)
{
    std::lock_guard lock(s_defaultMutex);
    // The first call allocates the object, later ones assign over it; it is never deleted.
    if (!s_default)
        s_default = new Configuration(std::move(configuration));
    else
        *s_default = std::move(configuration);
}

} // namespace ObjectStore
