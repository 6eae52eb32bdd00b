// The home scene as the storyboard lays it out: the list under the whole screen, and over its top
// the header with the blur, the border, the logo (a tap scrolls the list to its top) and the settings
// button; the hidden import banner below it.
#include "home/HomeViewControllerScene.h"

#include "core/Palette/Palette.h"
#include "home/HomeViewController.h"
#include "platform/uikit/Application/UIScreen.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/AutoLayout/NSLayoutAnchor.h"
#include "platform/uikit/AutoLayout/UILayoutGuide.h"
#include "platform/uikit/Gestures/UITapGestureRecognizer.h"
#include "platform/uikit/UIButton.h"

namespace Kasels {

using namespace UIKit;

namespace {

// Placeholder rows: a picture-shaped block and a title bar, faded by the list per row.
std::shared_ptr<UITableViewCell> makeEmptyRow(const std::string& identifier)
{
    auto cell = UITableViewCell::create(UITableViewCell::CellStyle::defaultStyle, identifier);
    cell->selectionStyle = UITableViewCell::SelectionStyle::none;
    cell->setBackgroundColor(UIColor::clear());
    auto picture = UIView::create();
    picture->setBackgroundColor(UIColor::create(1, 1, 1, 0.08));
    picture->layer()->setCornerRadius(8);
    auto title = UIView::create();
    title->setBackgroundColor(UIColor::create(1, 1, 1, 0.08));
    title->layer()->setCornerRadius(4);
    cell->contentView()->addSubview(picture);
    cell->contentView()->addSubview(title);
    // The block gets the height the row has left after fixedVerticalSpace: 16 of that space lies
    // above it and the rest below, so a higher row makes a higher picture. Both blocks are already
    // in the content view here, because rules that name the superview need one.
    picture->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalToSuperview().offset(16);
        rule.left().equalToSuperview().offset(HomeCollectionViewCell::pictureSideInset);
        rule.right().equalToSuperview().offset(-HomeCollectionViewCell::pictureSideInset);
        rule.bottom().equalToSuperview().offset(-(HomeCollectionViewCell::fixedVerticalSpace - 16));
    });
    // The title hangs from the picture, not from the row's bottom, so it moves with the picture's
    // height. Its 10 points of gap and 18 of height have to fit in the space kept under the
    // picture, fixedVerticalSpace - 16.
    title->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(picture->layoutRules().bottom()).offset(10);
        rule.left().equalTo(picture);
        rule.width().equalTo(picture).multipliedBy(0.45);
        rule.height().equalTo(18);
    });
    return cell;
}

// Runs before the other two builders: subviews added later are drawn in front, so the rows scroll
// beneath the header and the banner.
void buildList(HomeViewController& screen, const std::shared_ptr<UIView>& view)
{
    auto table = UITableView::create(view->bounds(), UITableView::Style::plain);
    table->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    table->setBackgroundColor(UIColor::clear());
    table->setSeparatorStyle(UITableView::SeparatorStyle::none);
    // The two factories differ because a HomeCollectionViewCell is created without an identifier,
    // while a placeholder row is given the one it is registered under.
    table->registerClass([](const std::string&) -> std::shared_ptr<UITableViewCell> { return HomeCollectionViewCell::create(); },
        HomeCollectionViewCell::reuseIdentifier);
    table->registerClass(makeEmptyRow, HomeViewController::emptyReuseIdentifier);
    // The downcast is sound because the loader that calls this is set only on a
    // HomeViewController. The table needs that type, since it is the class that implements the
    // data source and delegate interfaces.
    auto self = std::static_pointer_cast<HomeViewController>(screen.sharedController());
    table->setDataSource(self);
    table->setDelegate(self);
    view->addSubview(table);
    screen.kaselsTableView = table;
}

// Needs to run before buildUpdatingBanner, which lays its banner out against the headerView stored
// here.
void buildHeader(HomeViewController& screen, const std::shared_ptr<UIView>& view)
{
    auto self = std::static_pointer_cast<HomeViewController>(screen.sharedController());
    auto header = UIView::create();
    header->setBackgroundColor(UIColor::clear());
    view->addSubview(header);
    // The rules leave the height out. It is a constraint of its own, kept on the screen so that
    // its constant can change while the list scrolls; a second height rule here would conflict
    // with it.
    header->layoutRules().make([&](LayoutRuleMaker& rule) { rule.top().left().right().equalToSuperview(); });
    screen.headerHeightConstraint = header->heightAnchor().constraintEqualToConstant(HomeViewController::headerHeight);
    screen.headerHeightConstraint->setActive(true);
    screen.headerView = header;

    // The blur is the header's first subview, so the border, the logo and the settings button are
    // drawn over it and stay sharp.
    auto blur = UIVisualEffectView::create(UIBlurEffect::create(UIBlurEffect::Style::dark));
    header->addSubview(blur);
    blur->layoutRules().make([&](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    screen.headerBlurView = blur;

    auto border = UIView::create();
    border->setBackgroundColor(UIColor::create(1, 1, 1, 0.12));
    header->addSubview(border);
    // Pinned to the header's bottom edge, the hairline follows the header as its height changes.
    border->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().right().bottom().equalToSuperview();
        rule.height().equalTo(0.5);
    });
    screen.headerBorderView = border;

    auto container = UIView::create();
    header->addSubview(container);
    container->layoutRules().make([&](LayoutRuleMaker& rule) { rule.left().right().bottom().equalToSuperview(); });
    // With its top tied to the safe area and its bottom to the header, the container takes its
    // height from both. With a top inset of 20 and the header at 115, it starts at 24 and is 91
    // high, which puts the centre of the logo at 69.5. When the header shrinks, the logo moves up
    // with that centre.
    screen.headerContainerTopConstraint = container->topAnchor().constraintEqualTo(header->safeAreaLayoutGuide()->topAnchor(), 4);
    screen.headerContainerTopConstraint->setActive(true);

    auto logo = UILabel::create();
    logo->setTextColor(UIColor::white());
    // A label ignores touches by default, so without this the tap below would not be recognized.
    logo->isUserInteractionEnabled = true;
    auto tap = UITapGestureRecognizer::create();
    tap->addTarget(self, &HomeViewController::scrollToTop);
    logo->addGestureRecognizer(tap);
    container->addSubview(logo);
    // Only the position is given; the label's own text and font decide its width and height.
    logo->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.left().equalToSuperview().offset(20);
        rule.centerY().equalToSuperview();
    });
    screen.headerLogoLabel = logo;

    auto settings = UIButton::create(UIButton::ButtonType::custom);
    settings->setImage(UIImage::named("home-settings"), UIControl::State::normal);
    settings->accessibilityIdentifier = "HomeSettingsButton";
    settings->addTarget(self, &HomeViewController::openSettings, UIControl::Event::touchUpInside);
    container->addSubview(settings);
    settings->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.right().equalToSuperview().offset(-12);
        rule.centerY().equalTo(logo);
        rule.size().equalTo(CGSize { 44, 44 });
    });
}

void buildUpdatingBanner(HomeViewController& screen, const std::shared_ptr<UIView>& view)
{
    auto banner = UIView::create();
    banner->setBackgroundColor(Palette::blackishTranslucentColor());
    view->addSubview(banner);
    // The banner is placed from the header's bottom, not at a fixed height, so it stays attached
    // while the header shrinks.
    banner->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(screen.headerView->layoutRules().bottom());
        rule.left().right().equalToSuperview();
        rule.height().equalTo(4);
    });
    auto progress = UIView::create();
    progress->setBackgroundColor(Palette::purpleColor());
    banner->addSubview(progress);
    // The width is left to the kept constraint below. It starts at 0, so the bar shows nothing
    // until its constant is raised.
    progress->layoutRules().make([&](LayoutRuleMaker& rule) { rule.top().left().bottom().equalToSuperview(); });
    screen.updatingViewProgressViewWidthConstraint = progress->widthAnchor().constraintEqualToConstant(0);
    screen.updatingViewProgressViewWidthConstraint->setActive(true);
    screen.updatingView = banner;
    screen.updatingViewProgressView = progress;
}

} // namespace

std::shared_ptr<UIViewController> makeHomeViewControllerScene(UIStoryboard&)
{
    auto controller = HomeViewController::create();
    // The view is built when the loader is called, not when the scene is made. The loader gets its
    // controller as an argument and captures nothing, so the controller does not hold a reference
    // to itself through it. The view is handed over last, when the outlets have been filled.
    controller->setViewLoader([](UIViewController& owner) {
        auto& screen = static_cast<HomeViewController&>(owner);
        auto view = UIView::create(UIScreen::main()->bounds());
        view->setBackgroundColor(Palette::charcoalColor());
        buildList(screen, view);
        buildHeader(screen, view);
        buildUpdatingBanner(screen, view);
        screen.setView(view);
    });
    return controller;
}

std::shared_ptr<UIViewController> makeMainInitialScene(UIStoryboard& storyboard)
{
    // The home screen is requested by its storyboard name, so that scene has to be registered
    // before this one is made.
    auto navigation = UINavigationController::create(storyboard.instantiateViewController("HomeViewController"));
    navigation->setNavigationBarHidden(true, false);
    return navigation;
}

} // namespace Kasels
