// The panels' scenes: each builds its panel's views and outlets and wires the lists to the panel.
#include "split/edit/EditPanelScenes.h"

#include "core/Palette/Palette.h"
#include "platform/uikit/AutoLayout/LayoutRuleMaker.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Controllers/UIStoryboard.h"
#include "platform/uikit/Lists/UICollectionViewFlowLayout.h"
#include "split/edit/Cells/EditCopyrightTableViewCell.h"
#include "split/edit/Cells/EditDetailsTableViewCell.h"
#include "split/edit/Cells/EditGridCollectionViewCell.h"
#include "split/edit/Cells/EditLocationTableViewCell.h"
#include "split/edit/Cells/EditRotationCollectionViewCell.h"
#include "split/edit/Cells/EditTagsTableViewCell.h"
#include "split/edit/Cells/EditTextFieldTableViewCell.h"
#include "split/edit/EditCopyrightViewController.h"
#include "split/edit/EditDetailsViewController.h"
#include "split/edit/EditGridViewController.h"
#include "split/edit/EditLocationSearch.h"
#include "split/edit/EditRotationViewController.h"

namespace Kasels {

using namespace UIKit;

namespace {

// The root is transparent, so what lies behind the panel shows through. The frame is a starting
// size: lists pinned to the root's edges follow when it is resized.
std::shared_ptr<UIView> clearRoot()
{
    auto root = UIView::create(CGRect { 0, 0, 390, 160 });
    root->setBackgroundColor(UIColor::clear());
    return root;
}

// In a horizontal flow layout the line spacing separates columns and the interitem spacing
// separates items stacked within a column. Both get the same value, so the gap is the same in
// either direction.
std::shared_ptr<UICollectionView> horizontalList(CGFloat spacing)
{
    auto layout = UICollectionViewFlowLayout::create();
    layout->setScrollDirection(UICollectionViewFlowLayout::ScrollDirection::horizontal);
    layout->setMinimumLineSpacing(spacing);
    layout->setMinimumInteritemSpacing(spacing);
    auto list = UICollectionView::create(CGRect {}, layout);
    list->setBackgroundColor(UIColor::clear());
    list->showsHorizontalScrollIndicator = false;
    list->showsVerticalScrollIndicator = false;
    // The list can be dragged and springs back even when its items are narrower than the list
    // itself.
    list->alwaysBounceHorizontal = true;
    return list;
}

// Rows take their height from their own constraints. The 48 points are an estimate that stands in
// until a row has been measured, so every row needs rules that reach from its top to its bottom.
std::shared_ptr<UITableView> panelTable()
{
    auto table = UITableView::create();
    table->setSeparatorStyle(UITableView::SeparatorStyle::none);
    table->setRowHeight(UITableView::automaticDimension);
    table->setEstimatedRowHeight(48);
    table->showsVerticalScrollIndicator = false;
    return table;
}

// The views are built inside the loader, so `collectionView` stays null until the loader has run.
// The loader reaches the panel through `owner` instead of capturing the outer `panel`: a shared
// pointer held by the panel's own loader would keep the panel alive for good.
std::shared_ptr<UIViewController> makeGridScene(UIStoryboard&)
{
    auto panel = EditGridViewController::create();
    panel->setViewLoader([](UIViewController& owner) {
        // This loader is set on an EditGridViewController and on nothing else, which is what makes
        // the static cast valid.
        auto& panel = static_cast<EditGridViewController&>(owner);
        auto root = clearRoot();
        owner.setView(root);
        auto list = horizontalList(8);
        list->registerClass<EditGridCollectionViewCell>("GridCell");
        // The list takes the panel as a shared pointer, so the panel must already be owned by one,
        // as the factory's `create` ensures.
        auto self = std::static_pointer_cast<EditGridViewController>(owner.sharedController());
        list->setDataSource(self);
        list->setDelegate(self);
        root->addSubview(list);
        list->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
        panel.collectionView = list;
    });
    return panel;
}

// The ruler under a fixed centre line, the reset button below it.
std::shared_ptr<UIViewController> makeRotationScene(UIStoryboard&)
{
    auto panel = EditRotationViewController::create();
    panel->setViewLoader([](UIViewController& owner) {
        auto& panel = static_cast<EditRotationViewController&>(owner);
        auto root = clearRoot();
        owner.setView(root);
        // Ticks need a gap of 0, so that item i starts at i times `degreeWidth`. Item 90, degree
        // 0, then starts at 360 points, and the panel's inset counts in whole degrees. A gap would
        // shift every tick after the first.
        auto list = horizontalList(0);
        // The name must match the one `cellForItemAt` dequeues in the panel.
        list->registerClass<EditRotationCollectionViewCell>("RotateCell");
        auto self = std::static_pointer_cast<EditRotationViewController>(owner.sharedController());
        list->setDataSource(self);
        list->setDelegate(self);
        auto centreLine = UIView::create();
        centreLine->setBackgroundColor(Palette::orangeColor());
        centreLine->layer()->setCornerRadius(1);
        // The line lies over the ruler, so touches have to pass through it for a drag or tap there
        // to reach the ticks.
        centreLine->isUserInteractionEnabled = false;
        auto reset = UIButton::create(UIButton::ButtonType::custom);
        reset->setTitleColor(Palette::orangeColor(), UIControl::State::normal);
        reset->titleLabel()->setFont(UIFont::systemFont(13, UIFont::Weight::semibold));
        reset->addTarget(self, &EditRotationViewController::reset, UIControl::Event::touchUpInside);
        // The order sets the drawing order: the centre line comes after the list and is therefore
        // drawn over the ticks.
        for (auto& view : std::vector<std::shared_ptr<UIView>> { list, centreLine, reset })
            root->addSubview(view);
        list->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.left().right().top().equalToSuperview();
            rule.height().equalTo(48);
        });
        // The line covers 4 to 28 points of the ruler's 48 and stays put while the ticks move,
        // because it is a sibling of the list and not part of its content.
        centreLine->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.centerX().equalToSuperview();
            rule.top().equalTo(list).offset(4);
            rule.size().equalTo(CGSize { 2, 24 });
        });
        // With the ruler ending at 48, the button takes 48 to 76 points, inside the panel's height
        // of 160.
        reset->layoutRules().make([&](LayoutRuleMaker& rule) {
            rule.top().equalTo(list->layoutRules().bottom());
            rule.centerX().equalToSuperview();
            rule.size().equalTo(CGSize { 80, 28 });
        });
        // Both outlets are set before the loader returns. The panel's `viewDidLoad` skips the
        // button's title when `resetButton` is null, and its scroll handling does nothing without
        // `collectionView`.
        panel.collectionView = list;
        panel.resetButton = reset;
    });
    return panel;
}

// `panel` and `owner` are the same object: the typed reference gives access to the `tableView`
// outlet, the base reference to the view and the shared pointer. `Panel` must be both data source
// and delegate of a table. On return `tableView` is set, and callers go on to adjust it.
template <class Panel> void addTable(Panel& panel, UIViewController& owner)
{
    auto root = clearRoot();
    owner.setView(root);
    auto table = panelTable();
    auto self = std::static_pointer_cast<Panel>(owner.sharedController());
    table->setDataSource(self);
    table->setDelegate(self);
    root->addSubview(table);
    table->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    panel.tableView = table;
}

std::shared_ptr<UIViewController> makeDetailsScene(UIStoryboard&)
{
    auto panel = EditDetailsViewController::create();
    panel->setViewLoader([](UIViewController& owner) {
        auto& panel = static_cast<EditDetailsViewController&>(owner);
        // This has to come first, as the lines after it use the `tableView` it sets.
        addTable(panel, owner);
        // The panel rises behind the split screen's row of panel buttons; its rows start below it.
        panel.tableView->setContentInset({ 80, 0, 16, 0 });
        // A drag always takes, so that it can close the keyboard.
        panel.tableView->alwaysBounceVertical = true;
    });
    return panel;
}

std::shared_ptr<UIViewController> makeCopyrightScene(UIStoryboard&)
{
    auto panel = EditCopyrightViewController::create();
    panel->setViewLoader([](UIViewController& owner) {
        auto& panel = static_cast<EditCopyrightViewController&>(owner);
        // As in the details scene, the table must exist before its scrolling can be switched off.
        addTable(panel, owner);
        // The rows fit the panel, which is as high as they are.
        panel.tableView->isScrollEnabled = false;
    });
    return panel;
}

} // namespace

// Must run before a scene or a row nib is asked for. Scenes are registered as factories under a
// storyboard and a scene name, so a changed name has to change wherever the scene is requested
// too.
void registerEditPanelScenes()
{
    EditTextFieldTableViewCell::registerNib();
    EditTagsTableViewCell::registerNib();
    EditDetailsTableViewCell::registerNib();
    EditLocationTableViewCell::registerNib();
    EditCopyrightTableViewCell::registerNib();
    UIStoryboard::registerScene("Main", "EditGridViewController", makeGridScene);
    UIStoryboard::registerScene("Main", "EditRotationViewController", makeRotationScene);
    UIStoryboard::registerScene("Main", "EditDetailsViewController", makeDetailsScene);
    UIStoryboard::registerScene("Main", "EditCopyrightViewController", makeCopyrightScene);
    UIStoryboard::registerScene("Main", "AddLocation", makeAddLocationScene);
}

} // namespace Kasels
