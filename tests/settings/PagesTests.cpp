// The About and export-options pages: their declarative trees, and the pages as the settings rows
// push them.
#include "platform/declarative/UIHostingController.h"
#include "platform/uikit/Lists/UITableView.h"
#include "platform/uikit/UIControl.h"
#include "platform/uikit/UILabel.h"
#include "settings/Cells/SettingsMainTableViewCell.h"
#include "settings/Pages/AboutView.h"
#include "settings/Pages/ExportOptionsView.h"
#include "tests/settings/SettingsTestSupport.h"

#include <algorithm>

using namespace Kasels;
using namespace Declarative;

namespace {

// Walks the tree depth first, adding a match before its children, so the results stand in tree
// order. It goes on below a match too, so nested nodes of one kind are all found. The node must
// not be null.
void collect(const NodeRef& node, NodeKind kind, std::vector<NodeRef>& found)
{
    if (node->kind == kind)
        found.push_back(node);
    for (auto& child : node->children)
        collect(child, kind, found);
}

// The result is empty when nothing matches, so callers that take front() need at least one match.
std::vector<NodeRef> all(const NodeRef& node, NodeKind kind)
{
    std::vector<NodeRef> found;
    collect(node, kind, found);
    return found;
}

// Keeps tree order and duplicates, which lets the tests compare whole rows or pick a text by its
// position.
std::vector<std::string> texts(const NodeRef& node)
{
    std::vector<std::string> found;
    for (auto& text : all(node, NodeKind::text))
        found.push_back(text->text);
    return found;
}

// Each image node adds one entry whatever its name, so the length of the result is also the number
// of images.
std::vector<std::string> images(const NodeRef& node)
{
    std::vector<std::string> found;
    for (auto& image : all(node, NodeKind::image))
        found.push_back(image->imageName);
    return found;
}

using PagesTest = SettingsTest::SettingsScreenTest;

} // namespace

// Checks the tree alone, with no screen or driver: body().node() gives the nodes and the helpers
// above search them.
TEST(AboutPage, TheHeaderAndOneRowPerPersonInOrder)
{
    auto& persons = aboutPersons();
    ASSERT_EQ(persons.size(), 3u);
    // Both calls must return the same list. The row identities checked below are the addresses of
    // the persons, so a rebuilt list would give each row a new identity.
    EXPECT_EQ(&aboutPersons(), &persons);
    auto page = AboutView { persons }.body().node();
    auto lists = all(page, NodeKind::list);
    ASSERT_EQ(lists.size(), 1u);
    auto& list = lists.front();
    EXPECT_EQ(list->listStyle, ListStyle::plain);
    EXPECT_EQ(list->buttonStyle, ButtonStyle::plain);
    ASSERT_EQ(list->children.size(), 3u);
    const char* titles[] = { "Engineering Power", "Coloring Pixels", "Engineering Wizard" };
    for (std::size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(list->rowIdentities[index], persons[index].get());
        EXPECT_EQ(texts(list->children[index]), (std::vector<std::string> { *persons[index]->name, titles[index] }));
        EXPECT_EQ(images(list->children[index]), (std::vector<std::string> { "", "settings-twitter", "settings-instagram" }));
        EXPECT_EQ(all(list->children[index], NodeKind::button).size(), 2u);
        EXPECT_EQ(list->children[index]->height, 70);
        EXPECT_TRUE(all(list->children[index], NodeKind::clipShape).size() == 2u);
    }
    // Takes the texts of the whole page, rows included; the header's two come first because they
    // stand before the list in the tree.
    auto header = texts(page);
    EXPECT_EQ(header[0], buildVersionText()) << "the same text as the settings screen's version row";
    EXPECT_EQ(header[1], "Made with care for photographers.");
    EXPECT_EQ(images(page).front(), "logo-set");
    // Both ends have y 0 while x runs from 0 to 1, so the colours change from left to right only.
    auto gradient = all(KaselGradientBackground {}.body().node(), NodeKind::linearGradient).front();
    EXPECT_EQ(gradient->startPoint, UIKit::CGPoint(0, 0));
    EXPECT_EQ(gradient->endPoint, UIKit::CGPoint(1, 0));
}

TEST_F(PagesTest, TheAboutPageLinksBothServicesToOneHandleAndRowsDoNothingElse)
{
    openSettings();
    ASSERT_TRUE(tapRow("About"));
    driver->advance(1);
    writePNG("about");
    auto buttons = driver->all<UIKit::UIControl>();
    std::vector<std::shared_ptr<UIKit::UIControl>> links;
    // The links are picked out by their size of 45 by 28. Three persons with two links each make
    // the six expected below.
    for (auto& button : buttons)
        if (button->bounds().size == UIKit::CGSize(45, 28))
            links.push_back(button);
    ASSERT_EQ(links.size(), 6u);
    // Sorts by height on the screen first and then from left to right, so links[0] and links[1]
    // are the two links of the top person, whatever order the driver found them in.
    std::sort(links.begin(), links.end(), [&](auto& a, auto& b) {
        auto first = driver->centerOf(*a);
        auto second = driver->centerOf(*b);
        return first.y != second.y ? first.y < second.y : first.x < second.x;
    });
    ASSERT_TRUE(driver->tap(links[0]));
    ASSERT_TRUE(driver->tap(links[1]));
    // A tap on a person's name, which is no link, changes nothing.
    auto name = driver->findView(*aboutPersons()[0]->name);
    ASSERT_TRUE(name);
    driver->tap(driver->centerOf(*name));
    driver->advance(1);
    auto handle = *aboutPersons()[0]->twitter;
    EXPECT_EQ(aboutPersons()[0]->instagram, handle);
    // The list is compared whole, so it proves two things: each link opened its own service, and
    // the tap on the name opened nothing.
    EXPECT_EQ(policy->openedURLs(),
        (std::vector<std::string> { "https://twitter.com/" + handle, "https://www.instagram.com/" + handle }));
    EXPECT_FALSE(presented());
}

// The page is three text nodes, and the last holds all four paragraphs in one string.
TEST(ExportOptionsPage, OneCheckedOptionAndFourParagraphs)
{
    auto page = ExportOptionsView {}.body().node();
    auto shown = texts(page);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Settings") << "the string table has no such key: the key is shown";
    EXPECT_EQ(shown[1], "Original");
    // rfind with a start of 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(shown[2].rfind("By default, Kasels saves all images", 0), 0u);
    // Counts the blank lines between paragraphs and starts from 1, as n separators part n + 1
    // paragraphs: three finds give 4. The search resumes two characters on, past the separator
    // just found.
    int paragraphs = 1;
    for (std::size_t at = shown[2].find("\n\n"); at != std::string::npos; at = shown[2].find("\n\n", at + 2))
        ++paragraphs;
    EXPECT_EQ(paragraphs, 4);
    EXPECT_EQ(images(page), std::vector<std::string> { "checkmark" });
    EXPECT_TRUE(all(page, NodeKind::button).empty()) << "nothing to choose";
    auto scroll = all(page, NodeKind::scrollView);
    ASSERT_EQ(scroll.size(), 1u);
    EXPECT_TRUE(scroll.front()->showsIndicators);
}

// Tapping the one option must leave the page as it was, with the option still showing.
TEST_F(PagesTest, TheExportOptionsPageAsPushed)
{
    openSettings();
    ASSERT_TRUE(tapRow("Export Options"));
    driver->advance(1);
    auto original = driver->find<UIKit::UILabel>("Original");
    ASSERT_TRUE(original);
    driver->tap(driver->centerOf(*original));
    driver->advance(0.5);
    EXPECT_TRUE(driver->find<UIKit::UILabel>("Original"));
    writePNG("export-options");
}

// Both pages run in their own colour to the foot of the screen, the home indicator's band included.
TEST_F(PagesTest, ThePagesBackgroundReachesTheFootOfTheScreen)
{
    openSettings();
    // Each page is popped before the next turn, because tapRow needs the settings list in front.
    for (const char* row : { "Export Options", "About" }) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(tapRow(row));
        driver->advance(1);
        auto screen = driver->screenshot();
        // Samples a point 20 pixels above the bottom edge. Red must lie within 241 to 243, so
        // plain white at 255 fails.
        auto foot = screen->pixel(40, screen->height() - 20);
        EXPECT_NEAR(foot.red, 242, 1) << "not a white band";
        EXPECT_NEAR(foot.blue, 245, 1);
        writePNG(std::string("page-foot-") + row);
        delegate->navigation->popViewController(false);
        driver->advance(1);
    }
}

// The modifier works on the appearance shared by all tables, so it affects tables created while
// the page is shown.
TEST(ListSeparatorStyleNone, SetsSeparatorsWhileShownAndSingleLinesAfter)
{
    using UIKit::UITableView;
    // Starting from none shows that leaving the page sets single lines outright; putting back the
    // earlier value would leave none and fail the last check.
    UITableView::appearance().separatorStyle = UITableView::SeparatorStyle::none;
    auto page = listSeparatorStyleNone(TextVerbatim("x"));
    // This test has no fixture, so it sets the virtual clock itself and calls the appear and
    // disappear methods by hand.
    Foundation::RunLoop::main().useVirtualClock(true);
    auto host = UIHostingController::create([page] { return page; });
    host->loadViewIfNeeded();
    host->viewDidAppear(false);
    EXPECT_EQ(UITableView::appearance().separatorStyle, UITableView::SeparatorStyle::none);
    // A table made now takes its style from the appearance, which is how the setting reaches real
    // lists.
    EXPECT_EQ(UITableView::create()->separatorStyle(), UITableView::SeparatorStyle::none);
    host->viewDidDisappear(false);
    EXPECT_EQ(UITableView::appearance().separatorStyle, UITableView::SeparatorStyle::singleLine);
}
