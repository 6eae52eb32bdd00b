#pragma once

// Storyboards as a registry in code: a storyboard name maps to its scenes by identifier and to its
// initial scene. Each scene factory builds its controller and, through `setViewLoader`, how its view
// loads: the views, outlets, constraints and embed segues (waking the views that need
// `awakeFromNib`). Instantiating a scene wakes the controller and records the storyboard it came from.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Foundation {
class Bundle;
}

namespace UIKit {

class UIStoryboard;
class UIViewController;

using UIStoryboardSceneFactory = std::function<std::shared_ptr<UIViewController>(UIStoryboard&)>;

struct UIStoryboardDefinition {
    // The identifier of the initial scene among `scenes`.
    std::string initialSceneIdentifier;
    std::map<std::string, UIStoryboardSceneFactory> scenes;
};

class UIStoryboard : public std::enable_shared_from_this<UIStoryboard> {
public:
    // Nil, with a console line, when no storyboard of that name is registered.
    static std::shared_ptr<UIStoryboard> storyboardWithName(
        const std::string& name, const std::shared_ptr<Foundation::Bundle>& bundle = nullptr);
    // Registers (or replaces) a storyboard.
    static void registerStoryboard(const std::string& name, UIStoryboardDefinition definition);
    static bool isRegistered(const std::string& name);
    // Adds (or replaces) one scene of a storyboard, registering the storyboard when it is not yet;
    // so each subsystem registers its own scenes of a shared storyboard.
    static void registerScene(const std::string& storyboardName, const std::string& identifier,
        UIStoryboardSceneFactory, bool isInitial = false);
    static bool hasInitialScene(const std::string& name);

    const std::string& name() const { return m_name; }
    std::shared_ptr<UIViewController> instantiateInitialViewController();
    // Nil, with a console line, for an identifier the storyboard does not have.
    std::shared_ptr<UIViewController> instantiateViewController(const std::string& identifier);

    UIStoryboard(std::string name, UIStoryboardDefinition definition);

private:
    std::string m_name;
    UIStoryboardDefinition m_definition;
};

} // namespace UIKit
