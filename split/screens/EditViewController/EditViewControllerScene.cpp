// The scene "EditViewController" of the storyboard "Main": the table with its prototype rows over
// the whole screen, and the toolbar with the delete control, the created date and Done.
#include "split/screens/EditViewController/EditViewControllerScene.h"

#include "core/Strings/LocalizedText.h"
#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/AutoLayout/UILayoutGuide.h"
#include "split/screens/EditViewController/Cells/EditExportsTableViewCell.h"
#include "split/screens/EditViewController/Cells/EditHeaderTableViewCell.h"
#include "split/screens/EditViewController/Cells/EditImageTableViewCell.h"
#include "split/screens/EditViewController/EditViewController.h"

namespace Kasels {

using namespace UIKit;

namespace {

// Runs before buildToolbar: it leaves the table in screen.tableView without any layout rules, and
// buildToolbar adds those once there is a toolbar to tie the table's bottom to.
void buildTable(EditViewController& screen, const std::shared_ptr<UIView>& root)
{
    auto table = UITableView::create(CGRect {}, UITableView::Style::plain);
    table->setSeparatorStyle(UITableView::SeparatorStyle::none);
    table->setEstimatedRowHeight(60);
    table->allowsSelection = false;
    // These three strings are the reuse identifiers under which a dequeue finds the prototypes, so
    // renaming one here means renaming it wherever cells are dequeued.
    table->registerNib(EditImageTableViewCell::prototype(), "LargeImage");
    table->registerNib(EditHeaderTableViewCell::prototype(), "Header");
    table->registerNib(EditExportsTableViewCell::prototype(), "Exports");
    // The cast down is unchecked. It holds because this function is called only from the view
    // loader that makeEditViewControllerScene puts on an EditViewController.
    auto self = std::static_pointer_cast<EditViewController>(screen.sharedController());
    table->setDataSource(std::static_pointer_cast<UITableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<UITableViewDelegate>(self));
    root->addSubview(table);
    screen.tableView = table;
}

void buildToolbar(EditViewController& screen, const std::shared_ptr<UIView>& root)
{
    auto self = std::static_pointer_cast<EditViewController>(screen.sharedController());
    // The screen owns its buttons and the buttons own their handlers, so a strong pointer in a
    // handler would close a cycle and keep the screen alive. A tap that finds the screen gone does
    // nothing.
    std::weak_ptr<EditViewController> weakSelf = self;
    screen.deleteButton = UIBarButtonItem::create(
        localizedText("delete"), UIBarButtonItem::Style::plain, [weakSelf](UIBarButtonItem& sender) {
            if (auto screen = weakSelf.lock())
                screen->deleteKasel(sender);
        });
    screen.deleteButton->setTintColor(UIColor::create(1, 0.27, 0.23, 1));
    // Unlike its two neighbours this item gets no handler: it is there to show text, which starts
    // out empty.
    screen.createdBarItem = UIBarButtonItem::create("", UIBarButtonItem::Style::plain);
    screen.doneButton
        = UIBarButtonItem::create("", UIBarButtonItem::Style::done, [weakSelf](UIBarButtonItem& sender) {
              if (auto screen = weakSelf.lock())
                  screen->done(sender);
          });
    screen.toolbar = UIToolbar::create();
    // The two flexible spaces share the leftover width equally. With items 60, 100 and 50 wide in
    // 390 points, margins aside, 180 are left and each space takes 90, so the middle item is
    // exactly centred only when the outer two are equally wide.
    screen.toolbar->setItems({ screen.deleteButton,
        UIBarButtonItem::createWithSystemItem(UIBarButtonItem::SystemItem::flexibleSpace),
        screen.createdBarItem,
        UIBarButtonItem::createWithSystemItem(UIBarButtonItem::SystemItem::flexibleSpace),
        screen.doneButton });
    root->addSubview(screen.toolbar);
    screen.toolbar->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().equalToSuperview();
        rule.bottom().equalTo(root->safeAreaLayoutGuide()->layoutRules().bottom());
        rule.height().equalTo(UIToolbar::height);
    });
    // The table ends where the toolbar begins, so its last row is not covered. Both views must
    // already be in the root when this rule is made.
    screen.tableView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().top().equalToSuperview();
        rule.bottom().equalTo(screen.toolbar->layoutRules().top());
    });
}

} // namespace

std::shared_ptr<UIViewController> makeEditViewControllerScene(UIStoryboard&)
{
    auto screen = EditViewController::create();
    // The views are built when the loader runs, not here. It captures nothing and gets the screen
    // as its argument, so the screen does not hold a pointer to itself through it.
    screen->setViewLoader([](UIViewController& owner) {
        auto& screen = static_cast<EditViewController&>(owner);
        auto root = UIView::create(CGRect { 0, 0, 390, 844 });
        root->setBackgroundColor(UIColor::black());
        owner.setView(root);
        buildTable(screen, root);
        buildToolbar(screen, root);
    });
    return screen;
}

} // namespace Kasels
