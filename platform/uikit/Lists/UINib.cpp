/*
 * Keeps a process-wide map from names to factories; create hands the nib its own copy of the
 * factory, so registering the name again changes only nibs created later.
 */
#include "platform/uikit/Lists/UINib.h"

#include <map>

namespace UIKit {

namespace {

std::map<std::string, UINib::Factory>& registry()
{
    static std::map<std::string, UINib::Factory> factories;
    return factories;
}

} // namespace

void UINib::registerNib(const std::string& name, Factory factory)
{
    registry()[name] = std::move(factory);
}

bool UINib::hasNib(const std::string& name)
{
    return registry().contains(name);
}

std::shared_ptr<UINib> UINib::create(const std::string& name)
{
    auto found = registry().find(name);
    if (found == registry().end() || !found->second)
        return nullptr;
    return std::make_shared<UINib>(name, found->second);
}

std::vector<std::shared_ptr<UIView>> UINib::instantiate() const
{
    auto views = m_factory();
    // Null entries go first, since the loop below calls each view unchecked.
    std::erase(views, nullptr);
    for (auto& view : views)
        view->awakeFromNib();
    return views;
}

} // namespace UIKit
