// Storyboards as registries: scenes by identifier and the initial scene, the storyboard a controller
// came from, waking, views loaded by the scene with their embed segues before viewDidLoad.
#include "ControllersTestSupport.h"

#include "platform/foundation/Console.h"
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "platform/uikit/Controllers/UIStoryboardSegue.h"

#include <gtest/gtest.h>

using namespace UIKit;

namespace {

// Keeps its own list of events, so a test can read the order of waking, segue and loading. The
// container is filled in by the scene's view loader and stays null until the view is loaded.
class SceneController : public UIViewController {
public:
    static std::shared_ptr<SceneController> create()
    {
        return std::shared_ptr<SceneController>(new SceneController());
    }
    std::vector<std::string> events;
    std::shared_ptr<UIView> container;
    void awakeFromNib() override { events.push_back("awakeFromNib"); }
    void viewDidLoad() override { events.push_back("viewDidLoad"); }
    void prepareForSegue(UIStoryboardSegue& segue, const void*) override
    {
        events.push_back("prepare:" + segue.identifier());
    }

private:
    SceneController() = default;
};

// Both tests call this themselves, so neither depends on the other having run first.
void registerTestStoryboard()
{
    UIStoryboardDefinition definition;
    definition.initialSceneIdentifier = "Home";
    // Making the scene only creates the controller and hands it a loader; no view exists until
    // somebody asks for it.
    definition.scenes["Home"] = [](UIStoryboard& storyboard) {
        auto controller = SceneController::create();
        // Runs later than the scene's own function but still refers to the storyboard, which
        // therefore has to be alive when the view is first loaded. The controller comes in as a
        // parameter, so its loader need not hold it.
        controller->setViewLoader([&storyboard](UIViewController& owner) {
            // The cast holds because this loader is only ever given to a SceneController.
            auto& scene = static_cast<SceneController&>(owner);
            auto view = UIView::create({ 0, 0, 390, 844 });
            scene.container = UIView::create({ 0, 600, 390, 244 });
            view->addSubview(scene.container);
            // The view is set before the segue runs, so the panel goes into a tree that already
            // belongs to the scene.
            scene.setView(view);
            scene.performEmbedSegue(
                "EmbedPanel", storyboard.instantiateViewController("Panel"), scene.container);
        });
        return controller;
    };
    definition.scenes["Panel"] = [](UIStoryboard&) { return UIViewController::create(); };
    UIStoryboard::registerStoryboard("Test", std::move(definition));
}

} // namespace

TEST(ControllersStoryboard, InstantiatesScenesByIdentifierAndTheInitialOne)
{
    registerTestStoryboard();
    auto storyboard = UIStoryboard::storyboardWithName("Test");
    ASSERT_TRUE(storyboard);
    auto home = std::dynamic_pointer_cast<SceneController>(storyboard->instantiateInitialViewController());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->storyboard(), storyboard);
    // Waking comes with instantiation; the view is still not loaded, so neither the segue nor
    // viewDidLoad shows here.
    EXPECT_EQ(home->events, (std::vector<std::string> { "awakeFromNib" }));

    home->loadViewIfNeeded();
    // The embed segue falls before viewDidLoad, so a controller can count on its embedded children
    // there.
    EXPECT_EQ(
        home->events, (std::vector<std::string> { "awakeFromNib", "prepare:EmbedPanel", "viewDidLoad" }));
    ASSERT_EQ(home->children().size(), 1u);
    EXPECT_EQ(home->children()[0]->view()->superview(), home->container);
    // The panel fills the container in the container's own coordinates: the origin is 0, not the
    // 600 at which the container sits in the scene.
    EXPECT_EQ(home->children()[0]->view()->frame(), (CGRect { 0, 0, 390, 244 }));
    EXPECT_EQ(home->children()[0]->storyboard(), storyboard);
}

TEST(ControllersStoryboard, MissingStoryboardsAndScenesSaySo)
{
    registerTestStoryboard();
    Foundation::ConsoleCapture capture;
    EXPECT_EQ(UIStoryboard::storyboardWithName("Nowhere"), nullptr);
    EXPECT_EQ(UIStoryboard::storyboardWithName("Test")->instantiateViewController("Nothing"), nullptr);
    // Comparing the full list also checks that each failure writes exactly one line and that
    // finding "Test" writes none.
    EXPECT_EQ(capture.lines(),
        (std::vector<std::string> { "Could not find a storyboard named 'Nowhere'",
            "Storyboard 'Test' doesn't contain a view controller with identifier 'Nothing'" }));
}
