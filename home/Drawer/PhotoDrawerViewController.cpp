/*
 * Builds the photo drawer and moves it between four resting positions. viewDidLoad derives their
 * tops from the view's height, and a released drag is compared with these tops. Drags, header
 * taps, the close button, an upward drag in the albums and the launch flags lead to
 * setDrawerPosition, which stores the position, reports it through a callback and refreshes the
 * header. A collapse also schedules the clearing of the photo choice. viewDidLoad has to run
 * first, since the later steps use the views and tops it creates.
 */
#include "home/Drawer/PhotoDrawerViewController.h"

#include "core/Palette/Palette.h"
#include "core/Strings/LocalizedText.h"
#include "home/Drawer/KSLPhotoDrawerCollectionViewAlbumCell.h"
#include "home/Drawer/UIView+RoundCorners.h"
#include "platform/cloud/Analytics.h"
#include "platform/foundation/Console.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PHPhotoLibrary.h"
#include "platform/uikit/AutoLayout/LayoutRules.h"
#include "platform/uikit/Lists/UICollectionViewFlowLayout.h"

namespace Kasels {

using namespace UIKit;

namespace {

// The stored tops lie this far above the screen's bottom edge: header only, header and photos,
// header, photos and albums.
constexpr CGFloat collapsedHeight = 68;
constexpr CGFloat partialRevealHeight = 346;
constexpr CGFloat moreRevealHeight = 564;
// The home screen's header height: the highest top of the drawer.
constexpr CGFloat openTop = 115;
// Up to and including this height the albums area is laid out with a smaller deduction, and an
// upward drag in the albums does not open the drawer.
constexpr CGFloat smallScreenHeight = 568;
// An upward release must lift the drawer this far above the collapsed or partially revealed top.
constexpr CGFloat upwardSnapMargin = 10;
constexpr double closeButtonFadeSeconds = 0.25;
// Longer than the close button's fade, so the fade is over before the photo list is reset.
constexpr double selectionResetDelaySeconds = 0.5;

} // namespace

std::shared_ptr<PhotoDrawerViewController> PhotoDrawerViewController::create()
{
    return std::shared_ptr<PhotoDrawerViewController>(new PhotoDrawerViewController());
}

// Gives targets, delegates and blocks a pointer that shares ownership, so a block holding it keeps
// the controller alive. The delayed reset turns it into a weak pointer for that reason.
std::shared_ptr<PhotoDrawerViewController> PhotoDrawerViewController::self()
{
    return std::static_pointer_cast<PhotoDrawerViewController>(sharedController());
}

const std::shared_ptr<UIStackView>& PhotoDrawerViewController::containerView()
{
    if (!m_containerView) {
        m_containerView = UIStackView::create();
        m_containerView->setSpacing(0);
        m_containerView->setAxis(UIStackView::Axis::vertical);
        m_containerView->setAlignment(UIStackView::Alignment::fill);
        m_containerView->setDistribution(UIStackView::Distribution::equalSpacing);
    }
    return m_containerView;
}

// Made on first use and then kept, so repeated calls do not add the target again. As its delegate,
// this controller decides through drawerPanAllowsSimultaneous whether the drag may run beside
// another gesture.
const std::shared_ptr<UIPanGestureRecognizer>& PhotoDrawerViewController::drawerPanGestureRecognizer()
{
    if (!m_drawerPanGestureRecognizer) {
        m_drawerPanGestureRecognizer = UIPanGestureRecognizer::create();
        m_drawerPanGestureRecognizer->addTarget(self(), &PhotoDrawerViewController::drawerPannedGestureRecognizerAction);
        m_drawerPanGestureRecognizer->delegate = self();
    }
    return m_drawerPanGestureRecognizer;
}

void PhotoDrawerViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    auto height = view()->frame().height();
    // y grows downwards, so a smaller top means a higher drawer. For a view 812 high the tops are
    // 744, 466, 248 and 115, from collapsed to open. They are worked out once here, from the
    // height at load time.
    collapsedPosition = height - collapsedHeight;
    partialRevealPosition = height - partialRevealHeight;
    moreRevealPosition = height - moreRevealHeight;
    openRevealPosition = openTop;
    buildDrawerViews();
    view()->addGestureRecognizer(drawerPanGestureRecognizer());
    // Lets a second tap on the chosen photo take the choice back; didSelectPhoto clears other
    // choices itself.
    photosCollectionView->allowsMultipleSelection = true;
    loadAlbums();
}

// Stacks header, photos and albums from top to bottom, so a rising drawer uncovers them in that
// order. The three areas are created first because buildHeader and buildLists put their views into
// them.
void PhotoDrawerViewController::buildDrawerViews()
{
    auto root = view();
    root->setBackgroundColor(UIColor::white());
    headerContainerView = UIView::create();
    photosContainerView = UIView::create();
    albumsContainerView = UIView::create();
    containerScrollView = UIScrollView::create();
    // Vertical movement belongs to the drawer's pan recognizer and the albums list, so this scroll
    // view must not take drags itself.
    containerScrollView->isScrollEnabled = false;
    containerScrollView->setBackgroundColor(UIColor::white());
    root->addSubview(containerScrollView);
    containerScrollView->layoutRules().make([](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    auto& stack = containerView();
    containerScrollView->addSubview(stack);
    // Pinning to a scroll view's edges describes its content and does not set a width, so the
    // sides are tied to the root view as well.
    stack->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().left().right().equalToSuperview();
        rule.left().right().equalTo(root);
    });
    for (auto& area : { headerContainerView, photosContainerView, albumsContainerView })
        stack->addArrangedSubview(area);

    buildHeader();

    photosContainerView->setBackgroundColor(Palette::paleGreyColor());
    photosContainerView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.width().equalTo(stack);
        rule.height().equalTo(photosContainerViewHeight);
    });

    auto height = root->frame().height();
    // The albums get what the full height leaves after the header, the photos and a fixed
    // deduction. The bound is inclusive: a height of 568 takes off 116, a height of 569 takes off
    // 184.
    auto albumsHeight = height - headerContainerViewHeight - photosContainerViewHeight
        - (height <= smallScreenHeight ? 116 : 184);
    albumsContainerView->setBackgroundColor(Palette::cloudWhiteColor());
    albumsContainerView->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.width().equalTo(stack);
        rule.height().equalTo(albumsHeight);
    });
    // Added before the albums list, which therefore lies above it. Its offset of 16 and height of
    // 76 match the first row of album cells.
    albumsContainerView->addSubview(addMorePhotosView);
    addMorePhotosView->setHidden(true);
    addMorePhotosView->layoutRules().make([](LayoutRuleMaker& rule) {
        rule.top().left().equalToSuperview().offset(16);
        rule.right().equalToSuperview().offset(-16);
        rule.height().equalTo(76);
    });
    addMorePhotosView->addMorePhotosTappedCallback = [] {
        Photos::PHPhotoLibrary::sharedPhotoLibrary()->presentLimitedLibraryPicker();
    };

    buildLists();
}

void PhotoDrawerViewController::buildHeader()
{
    auto& header = headerContainerView;
    header->setBackgroundColor(Palette::paleGreyColor());
    header->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.width().equalTo(containerView());
        rule.height().equalTo(headerContainerViewHeight);
    });

    auto handle = UIView::create();
    handle->setBackgroundColor(Palette::silverGreyColor());
    // Half of the height of 5, which rounds the ends completely.
    handle->layer()->setCornerRadius(2.5);
    header->addSubview(handle);
    handle->layoutRules().make([](LayoutRuleMaker& rule) {
        rule.size().equalTo(CGSize { 36, 5 });
        rule.top().equalToSuperview().offset(6);
        rule.centerX().equalToSuperview();
    });

    // Fills the header so that a tap beside the close button reveals the drawer. The labels and
    // the close button are added later and lie above it; labels let touches through by default,
    // while the close button takes its own.
    auto revealButton = UIButton::create(UIButton::ButtonType::custom);
    revealButton->accessibilityIdentifier = "DrawerHeader";
    header->addSubview(revealButton);
    revealButton->layoutRules().make([](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    revealButton->addTarget(self(), &PhotoDrawerViewController::extendToMoreReveal, UIControl::Event::touchUpInside);

    titleLabel = UILabel::create();
    titleLabel->setTextColor(UIColor::black());
    titleLabel->setFont(UIFont::systemFont(20, UIFont::Weight::semibold));
    header->addSubview(titleLabel);
    titleLabel->layoutRules().make([](LayoutRuleMaker& rule) { rule.left().top().equalToSuperview().offset(16); });

    // Its text depends on the drawer's position and is set in drawerPositionDidChange.
    subtitleLabel = UILabel::create();
    subtitleLabel->setTextColor(UIColor::black());
    subtitleLabel->setFont(UIFont::systemFont(15));
    header->addSubview(subtitleLabel);
    subtitleLabel->layoutRules().make([&](LayoutRuleMaker& rule) {
        rule.top().equalTo(titleLabel->layoutRules().bottom());
        rule.left().equalTo(titleLabel->layoutRules().left());
    });

    closeDrawerButton = UIButton::create(UIButton::ButtonType::custom);
    closeDrawerButton->accessibilityIdentifier = "DrawerClose";
    closeDrawerButton->setImage(UIImage::named("close"), UIControl::State::normal);
    header->addSubview(closeDrawerButton);
    closeDrawerButton->layoutRules().make([](LayoutRuleMaker& rule) {
        rule.size().equalTo(CGSize { 24, 24 });
        rule.centerY().equalToSuperview();
        rule.right().equalToSuperview().offset(-16);
    });
    closeDrawerButton->addTarget(self(), &PhotoDrawerViewController::closeDrawer, UIControl::Event::touchUpInside);
}

void PhotoDrawerViewController::buildLists()
{
    auto photosLayout = UICollectionViewFlowLayout::create();
    photosLayout->setScrollDirection(UICollectionViewFlowLayout::ScrollDirection::horizontal);
    // In a horizontal flow the lines are columns: 10 separates cells within a column, and the line
    // spacing of 8 separates neighbouring columns.
    photosLayout->setMinimumInteritemSpacing(10);
    photosLayout->setMinimumLineSpacing(8);
    // The order is top, left, bottom, right. A cell 159 high plus the 16 below it needs 175 points
    // of height.
    photosLayout->setSectionInset({ 0, 16, 16, 16 });
    photosLayout->setItemSize({ 194, 159 });
    photosCollectionView = UICollectionView::create({}, photosLayout);
    photosCollectionView->accessibilityIdentifier = "DrawerPhotos";
    photosCollectionView->setBackgroundColor(UIColor::clear());
    photosCollectionView->showsHorizontalScrollIndicator = false;
    photosCollectionView->showsVerticalScrollIndicator = false;
    photosCollectionView->registerClass<KSLPhotoDrawerCollectionViewPhotoCell>(
        KSLPhotoDrawerCollectionViewPhotoCell::reuseIdentifier);

    auto albumsLayout = UICollectionViewFlowLayout::create();
    albumsLayout->setScrollDirection(UICollectionViewFlowLayout::ScrollDirection::vertical);
    albumsLayout->setMinimumInteritemSpacing(10);
    albumsLayout->setMinimumLineSpacing(10);
    albumsLayout->setSectionInset({ 16, 16, 16, 16 });
    // The number of cells in a row follows from the width. At 375 the insets leave 343, which
    // holds two cells (274 with their gap) but not three (416 with two gaps).
    albumsLayout->setItemSize({ 132, 76 });
    albumsCollectionView = UICollectionView::create({}, albumsLayout);
    albumsCollectionView->accessibilityIdentifier = "DrawerAlbums";
    albumsCollectionView->setBackgroundColor(UIColor::clear());
    albumsCollectionView->bounces = true;
    albumsCollectionView->showsHorizontalScrollIndicator = false;
    albumsCollectionView->showsVerticalScrollIndicator = true;
    albumsCollectionView->registerClass<KSLPhotoDrawerCollectionViewAlbumCell>(
        KSLPhotoDrawerCollectionViewAlbumCell::reuseIdentifier);

    // Both lists use this controller as data source and delegate, so a handler meant for one of
    // them has to compare the list's address first.
    for (auto& [list, area] : { std::pair { photosCollectionView, photosContainerView },
             std::pair { albumsCollectionView, albumsContainerView } }) {
        list->setDataSource(self());
        list->setDelegate(self());
        area->addSubview(list);
        list->layoutRules().make([](LayoutRuleMaker& rule) { rule.edges().equalToSuperview(); });
    }
}

// Repeated on each layout pass because the view's size can differ from the pass before.
void PhotoDrawerViewController::viewWillLayoutSubviews()
{
    UIViewController::viewWillLayoutSubviews();
    roundCorners(*view(), UIRectCorner::topLeft | UIRectCorner::topRight, 20);
}

void PhotoDrawerViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    applyLaunchFlags();
}

// Runs on each appearance, so the first page is requested again when the drawer comes back into
// view. A flag is removed when acted on and so works once. If both are set, SPLIT wins and LAUNCH
// stays stored for the next appearance.
void PhotoDrawerViewController::applyLaunchFlags()
{
    fetchActiveCollectionInBackground(DrawerAssetFetch::firstPage);
    auto& defaults = Foundation::UserDefaults::standard();
    if (defaults.boolForKey("SPLIT")) {
        defaults.removeObject("SPLIT");
        setDrawerPosition(KSLDrawerPosition::collapsed);
    } else if (defaults.boolForKey("LAUNCH")) {
        defaults.removeObject("LAUNCH");
        setDrawerPosition(KSLDrawerPosition::moreRevealed);
    }
}

// The position is stored first because updateSplitButtonForSelection and the delayed reset read
// it. An unchanged position is not filtered out: setting it again repeats the callback and the
// header update.
void PhotoDrawerViewController::setDrawerPosition(KSLDrawerPosition position)
{
    currentDrawerPosition = position;
    if (setDrawerPositionCallback)
        setDrawerPositionCallback(position);
    drawerPositionDidChange(position);
}

void PhotoDrawerViewController::drawerPositionDidChange(KSLDrawerPosition position)
{
    bool collapsed = position == KSLDrawerPosition::collapsed;
    subtitleLabel->setText(
        collapsed ? LocalizedText::tap_to_create_a_split() : LocalizedText::select_a_photo_to_create_a_split());
    if (position == KSLDrawerPosition::moreRevealed)
        Cloud::Analytics::logEvent("photo_drawer_reveal_folders");
    auto button = closeDrawerButton;
    UIView::animate(closeButtonFadeSeconds, [button, collapsed] { button->setAlpha(collapsed ? 0 : 1); });
    if (collapsed) {
        // The pending reset must not keep the drawer alive; if the drawer is gone when it falls
        // due, nothing happens.
        std::weak_ptr<PhotoDrawerViewController> weak = self();
        Foundation::DispatchQueue::main().asyncAfter(selectionResetDelaySeconds, [weak] {
            if (auto drawer = weak.lock())
                drawer->resetPhotoSelection();
        });
    }
}

void PhotoDrawerViewController::resetPhotoSelection()
{
    // Opened again before the reset fell due: the photo chosen meanwhile is the user's new choice.
    if (currentDrawerPosition != KSLDrawerPosition::collapsed)
        return;
    // Deselecting has to precede the button update, which looks at what is still selected. The
    // reload then brings the cells up again through willDisplay, which tells them that no photo is
    // chosen.
    for (auto& indexPath : photosCollectionView->indexPathsForSelectedItems())
        photosCollectionView->deselectItem(indexPath, false);
    updateSplitButtonForSelection();
    photosCollectionView->setContentOffset({ 0, 0 }, false);
    photosCollectionView->reloadData();
}

void PhotoDrawerViewController::drawerPannedGestureRecognizerAction(UIPanGestureRecognizer& recognizer)
{
    handleDrawerPan(recognizer);
}

// The drawer's top at the start of the drag is kept in dragPoint, and the translation, which
// counts from that start, is added to it. Adding it to the current top instead would count the
// same distance repeatedly. A drag that began at 466 and has moved by -100 puts the top at 366.
void PhotoDrawerViewController::handleDrawerPan(UIPanGestureRecognizer& recognizer)
{
    auto* drawerView = view().get();
    switch (recognizer.state()) {
    case UIGestureRecognizer::State::began:
        dragPoint = drawerView->frame().origin;
        break;
    case UIGestureRecognizer::State::changed: {
        if (!dragPoint || !collapsedPosition)
            break;
        auto y = dragPoint->y + recognizer.translation(drawerView).y;
        // The drawer can't be dragged lower than its collapsed top. No upper limit is applied
        // here.
        if (y <= *collapsedPosition) {
            if (updateDrawerTopConstraintCallback)
                updateDrawerTopConstraintCallback(y);
        } else {
            Foundation::print("dont let user drag down");
        }
        break;
    }
    case UIGestureRecognizer::State::ended:
        // A velocity of zero counts as upward, so a drag held still before release is judged by
        // the upward ranges.
        snapDrawer(recognizer.velocity(drawerView).y <= 0);
        break;
    default:
        Foundation::print("do nothing");
        break;
    }
}

// Picks the resting position from the top at release and the direction. With tops 744, 466, 248
// and 115, an upward release below 248 opens, below 456 gives moreRevealed, below 734
// partiallyRevealed, and up to 744 collapsed. The margin of 10 makes a tiny upward lift fall back
// instead of advancing.
void PhotoDrawerViewController::snapDrawer(bool movingUp)
{
    if (!collapsedPosition || !partialRevealPosition || !moreRevealPosition || !openRevealPosition)
        return;
    auto y = view()->frame().origin.y;
    auto collapsed = *collapsedPosition;
    auto partial = *partialRevealPosition;
    auto more = *moreRevealPosition;
    std::optional<KSLDrawerPosition> position;
    if (movingUp) {
        if (y < more)
            position = KSLDrawerPosition::open;
        else if (y < partial - upwardSnapMargin)
            position = KSLDrawerPosition::moreRevealed;
        else if (y < collapsed - upwardSnapMargin)
            position = KSLDrawerPosition::partiallyRevealed;
        else if (y <= collapsed)
            position = KSLDrawerPosition::collapsed;
    } else {
        // Downward release has no margin: with the same tops, above 466 collapses, above 248 gives
        // partiallyRevealed and above 115 moreRevealed. At 115 or less no position is chosen and
        // the drawer is left where it is.
        if (y > partial)
            position = KSLDrawerPosition::collapsed;
        else if (y > more)
            position = KSLDrawerPosition::partiallyRevealed;
        else if (y > *openRevealPosition)
            position = KSLDrawerPosition::moreRevealed;
    }
    if (position)
        setDrawerPosition(*position);
}

// While the drawer is not open, a drag in the albums may move list and drawer together; once open,
// this refuses, so that scrolling the list does not also drag the drawer. The photo list is
// refused in every position. A position not yet set counts as not open.
bool PhotoDrawerViewController::drawerPanAllowsSimultaneous(const UIGestureRecognizer& other) const
{
    auto otherView = other.view();
    if (otherView && otherView == albumsCollectionView)
        return currentDrawerPosition != KSLDrawerPosition::open;
    if (otherView && otherView == photosCollectionView)
        return false;
    return true;
}

bool PhotoDrawerViewController::shouldRecognizeSimultaneouslyWith(UIGestureRecognizer&, UIGestureRecognizer& other)
{
    return drawerPanAllowsSimultaneous(other);
}

void PhotoDrawerViewController::scrollViewWillBeginDragging(UIScrollView& scrollView)
{
    openDrawerIfAlbumsDraggedUp(scrollView);
}

// Runs as the drag begins and acts just from moreRevealed. No vertical movement counts as upward,
// since the test is y <= 0.
void PhotoDrawerViewController::openDrawerIfAlbumsDraggedUp(UIScrollView& scrollView)
{
    if (&scrollView != albumsCollectionView.get() || currentDrawerPosition != KSLDrawerPosition::moreRevealed)
        return;
    auto dragged = scrollView.panGestureRecognizer()->translation(scrollView.superview().get());
    if (dragged.y <= 0 && view()->frame().height() > smallScreenHeight)
        setDrawerPosition(KSLDrawerPosition::open);
}

// Also reached by a tap on the header of an open drawer, which then comes down to moreRevealed.
// One tap logs two events: this one and the folder event in drawerPositionDidChange.
void PhotoDrawerViewController::extendToMoreReveal()
{
    Cloud::Analytics::logEvent("photo_drawer_opened");
    setDrawerPosition(KSLDrawerPosition::moreRevealed);
}

// Ignored during a split attempt, because collapsing would clear the chosen photo half a second
// later while it may still be loading.
void PhotoDrawerViewController::closeDrawer()
{
    if (isAttemptingSplit)
        return;
    Cloud::Analytics::logEvent("photo_drawer_closed");
    setDrawerPosition(KSLDrawerPosition::collapsed);
}

} // namespace Kasels
