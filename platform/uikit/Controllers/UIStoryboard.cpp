/*
 * Keeps a process-wide table of storyboard definitions and builds controllers from them.
 * Registration and lookup share one mutex. A lookup hands out a storyboard with its own copy of
 * the definition, and instantiation works from that copy without the lock.
 */
#include "platform/uikit/Controllers/UIStoryboard.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/Controllers/UIViewController.h"

#include <mutex>

namespace UIKit {

namespace {

struct StoryboardRegistry {
    std::mutex mutex;
    std::map<std::string, UIStoryboardDefinition> definitions;
};

StoryboardRegistry& registry()
{
    // Built on first use, so registrations that run during static initialization find it ready.
    static StoryboardRegistry instance;
    return instance;
}

} // namespace

UIStoryboard::UIStoryboard(std::string name, UIStoryboardDefinition definition)
    : m_name(std::move(name))
    , m_definition(std::move(definition))
{ }

void UIStoryboard::registerStoryboard(const std::string& name, UIStoryboardDefinition definition)
{
    auto& storyboards = registry();
    std::lock_guard lock(storyboards.mutex);
    // Replaces the whole definition, including scenes added earlier through registerScene.
    storyboards.definitions[name] = std::move(definition);
}

bool UIStoryboard::isRegistered(const std::string& name)
{
    auto& storyboards = registry();
    std::lock_guard lock(storyboards.mutex);
    return storyboards.definitions.count(name) > 0;
}

void UIStoryboard::registerScene(const std::string& storyboardName, const std::string& identifier,
    UIStoryboardSceneFactory factory, bool isInitial)
{
    auto& storyboards = registry();
    std::lock_guard lock(storyboards.mutex);
    // Indexing creates an empty definition for an unknown name, so scenes can be registered in any
    // order.
    auto& definition = storyboards.definitions[storyboardName];
    definition.scenes[identifier] = std::move(factory);
    // The last scene registered as initial wins; one registered with false leaves the earlier
    // choice in place.
    if (isInitial)
        definition.initialSceneIdentifier = identifier;
}

bool UIStoryboard::hasInitialScene(const std::string& name)
{
    auto& storyboards = registry();
    std::lock_guard lock(storyboards.mutex);
    auto found = storyboards.definitions.find(name);
    // A storyboard can be registered and still have no initial scene, so both are checked.
    return found != storyboards.definitions.end() && !found->second.initialSceneIdentifier.empty();
}

std::shared_ptr<UIStoryboard> UIStoryboard::storyboardWithName(
    const std::string& name, const std::shared_ptr<Foundation::Bundle>&)
{
    auto& storyboards = registry();
    std::lock_guard lock(storyboards.mutex);
    auto found = storyboards.definitions.find(name);
    if (found == storyboards.definitions.end()) {
        Foundation::print("Could not find a storyboard named '" + name + "'");
        return nullptr;
    }
    // The definition is copied while the lock is held. Later registrations don't reach this
    // storyboard, and its factories can look up other storyboards without deadlocking on the
    // mutex.
    return std::make_shared<UIStoryboard>(name, found->second);
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateInitialViewController()
{
    if (m_definition.initialSceneIdentifier.empty()) {
        Foundation::print("Storyboard '" + m_name + "' has no initial view controller");
        return nullptr;
    }
    return instantiateViewController(m_definition.initialSceneIdentifier);
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateViewController(const std::string& identifier)
{
    auto found = m_definition.scenes.find(identifier);
    // A scene registered with an empty function counts as missing, since calling it would throw.
    if (found == m_definition.scenes.end() || !found->second) {
        Foundation::print("Storyboard '" + m_name + "' doesn't contain a view controller with identifier '"
            + identifier + "'");
        return nullptr;
    }
    auto controller = found->second(*this);
    if (!controller)
        return nullptr;
    // Set before awakeFromNib so that an override can already use the storyboard, but after the
    // factory, which gets it only as an argument. shared_from_this needs a storyboard owned by a
    // shared_ptr, as storyboardWithName returns.
    controller->m_storyboard = shared_from_this();
    controller->awakeFromNib();
    return controller;
}

} // namespace UIKit
