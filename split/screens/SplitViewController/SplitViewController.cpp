/*
 * Runs the screen on which a photo is divided by a grid and edited before it is split. Loading the
 * view builds the controls, applies the current grid and fills a new record from the photo, and
 * that record is what the edit panels work on. Button taps pass through small handlers to
 * `showEditPanel`, `confirmEditPanel` or `cancelEditPanel`. `editPanelActiveType` is the state
 * they share with the keyboard handlers, which resize the panel area while the watermarks panel is
 * open. The order in `viewDidLoad` matters, because several steps use views that earlier ones
 * create.
 */
#include "split/screens/SplitViewController/SplitViewController.h"

#include "core/Records/Kasel+Metadata.h"
#include "core/Strings/LocalizedText.h"
#include "platform/foundation/Console.h"
#include "platform/uikit/Application/UIApplication.h"
#include "platform/uikit/Application/UIWindow.h"
#include "platform/uikit/Controllers/UIFeedbackGenerator.h"
#include "platform/uikit/Text/UIKeyboard.h"

namespace Kasels {

using namespace UIKit;

// Hands the controller out already owned by a `shared_ptr`, from which the setup code takes weak
// copies through `sharedSplitViewController`.
std::shared_ptr<SplitViewController> SplitViewController::create()
{
    return std::shared_ptr<SplitViewController>(new SplitViewController());
}

// The record exists from construction on, so `prepareForSegue` can give it to the panels even
// before `viewDidLoad` fills it from the photo.
SplitViewController::SplitViewController()
    : kasel(Kasel::create())
{ }

// The cast is unchecked; it holds because the pointer refers to this same object.
std::shared_ptr<SplitViewController> SplitViewController::sharedSplitViewController()
{
    return std::static_pointer_cast<SplitViewController>(sharedController());
}

// Built on the first call from the view's bounds and `image`, so `image` has to be set by then;
// later calls return the same view and do not look at `image` again.
std::shared_ptr<TWKPhotoTweakView> SplitViewController::kaselPhotoView()
{
    if (!m_kaselPhotoView) {
        m_kaselPhotoView = TWKPhotoTweakView::create(view()->bounds(), image);
        m_kaselPhotoView->autoresizingMask
            = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
        view()->addSubview(m_kaselPhotoView);
    }
    return m_kaselPhotoView;
}

void SplitViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // The switch and the revert buttons come first: `applyGridType` below sets the switch's alpha,
    // and the panel methods use the buttons without testing them.
    setupSquarePortraitSwitch();
    setupRevertMetadataButton();
    setupRevertCopyrightButton();

    splitKaselPhotoView = UIImageView::create(CGRect {});
    splitKaselPhotoView->setClipsToBounds(true);
    splitKaselPhotoView->contentMode = UIViewContentMode::scaleAspectFit;
    splitKaselPhotoView->layer()->setCornerRadius(4);
    view()->addSubview(splitKaselPhotoView);

    applyGridType(activeGridType);
    // The later call wins the rearmost place, so `splitKaselPhotoView` ends up at the very back,
    // with the editable photo right above it and the controls in front of both.
    view()->sendSubviewToBack(kaselPhotoView().get());
    view()->sendSubviewToBack(splitKaselPhotoView.get());
    kaselPhotoView()->setBackgroundColor(UIColor::clear());
    if (exportedImagesCollectionView)
        exportedImagesCollectionView->allowsMultipleSelection = true;
    editToolbar->setTransform(CGAffineTransform::translation(0, editToolbarHiddenOffset()));

    // Has to precede `loadDefaultValues` further down, which is given this record.
    fillRecordFromPhoto();

    for (auto& hidden :
        { editRotationViewControllerContainer, editGridViewControllerContainer,
            editDetailsViewControllerContainer, editCopyrightViewControllerContainer, rotateButtonChangedView,
            gridButtonChangedView, detailsButtonChangedView, copyrightButtonChangedView })
        hidden->setAlpha(0);
    updateCopyrightLabels(EditCopyrightPosition::topLeft, "", "", false);
    setupSplitTopView();
    // Otherwise a tap on the status bar could scroll the photo inside its crop.
    if (auto scrollView = kaselPhotoView()->scrollView())
        scrollView->scrollsToTop = false;
    cancelPanelButton->addTarget(sharedSplitViewController(), &SplitViewController::cancelPanelAction,
        UIControl::Event::touchUpInside);
    if (editCopyrightViewController)
        editCopyrightViewController->loadDefaultValues(kasel);
    setupButtonTitles();
    tapIndividualPhotosInfoLabel->setText(localizedText("tap_on_the_individual_photos"));
    exportedPhotosInfoLabel->setText(localizedText("exported_photos"));
    newPhotosHaveBeenExportedInfoLabel->setText(localizedText("new_photos_have_been_exported"));
    setupExportingView();
    setupExportedTilesList();
    setupExportInstagramModal();
}

// The record finds its photo by `localIdentifier`, so that comes first; the details are then read
// from the given properties at once, and the place, which needs a lookup, arrives later.
void SplitViewController::fillRecordFromPhoto()
{
    if (!asset)
        return;
    kasel->setLocalIdentifier(asset->localIdentifier);
    if (auto modified = asset->modificationDate)
        kasel->setAssetModificationDate(*modified);
    if (auto created = asset->creationDate)
        kasel->setAssetCreationDate(*created);
    // Parsing yields a function that makes the changes, and it may be empty. It is called right
    // away, so these details are requested before the place is looked up.
    if (metadata) {
        if (auto update = parseMetadata(kasel, *metadata))
            update();
    }
    if (asset->location)
        parseLocation(kasel);
}

void SplitViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // As the delegate, this controller is asked for the supported orientations and answers with
    // portrait.
    if (auto navigation = navigationController())
        navigation->delegate
            = std::static_pointer_cast<UINavigationControllerDelegate>(sharedSplitViewController());
    auto self = sharedSplitViewController();
    auto& center = Foundation::NotificationCenter::defaultCenter();
    // Registered on each appearance and removed in `viewWillDisappear`; without that pairing a
    // return to the screen would register the handlers twice.
    center.addObserver(self, &SplitViewController::keyboardWillShow, UIKeyboardWillShowNotification);
    center.addObserver(self, &SplitViewController::keyboardWillHide, UIKeyboardWillHideNotification);
}

void SplitViewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    Foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void SplitViewController::viewWillLayoutSubviews()
{
    UIViewController::viewWillLayoutSubviews();
    // The grid applied in `viewDidLoad` used sizes from before the first layout, so it is applied
    // once more here. Later passes are skipped, as the panel and keyboard animations also cause
    // layout and would refit the photo each time.
    if (!firstView)
        return;
    applyGridType(activeGridType);
    firstView = false;
}

unsigned SplitViewController::navigationControllerSupportedInterfaceOrientations(UINavigationController&)
{
    return UIInterfaceOrientationMask::portrait;
}

// How far down the toolbar must move to leave the screen: with a bottom inset of 34 and a height
// of 60 it is 94. Without a key window the result is 0 and the toolbar stays in place.
CGFloat SplitViewController::editToolbarHiddenOffset() const
{
    for (auto& window : UIApplication::shared()->windows()) {
        if (window->isKeyWindow())
            return window->safeAreaInsets().bottom + editToolbar->bounds().height();
    }
    return 0;
}

void SplitViewController::setupButtonTitles()
{
    toolbarDoneButton->setTitle(localizedText("done"), UIControl::State::normal);
    cancelPanelButton->setTitle(localizedText("done"), UIControl::State::normal);
    splitButton->setTitle(localizedText("split_photo"), UIControl::State::normal);
    cancelDismissButton->setTitle(localizedText("cancel"), UIControl::State::normal);
}

void SplitViewController::keyboardWillShow(const Foundation::Notification& notification)
{
    // The notification can come again while the keyboard is up. The height below builds on the
    // current constant, so a second pass would add the keyboard twice.
    if (keyboardVisisble || editPanelActiveType != SplitViewEditPanelType::watermarks)
        return;
    keyboardVisisble = true;
    auto* frame = notification.value<CGRect>(UIKeyboardFrameEndUserInfoKey);
    if (!frame)
        return;
    // With a constant of 300, a keyboard of 336 and a tool row of 50, the new height is 300 + 336
    // - 50 - 162 = 424.
    movePanel(editPanelHeightConstraint->constant() + frame->height()
        - editButtonsContainer->bounds().height() - 162);
}

void SplitViewController::keyboardWillHide(const Foundation::Notification& notification)
{
    // Cleared before the panel is checked, so a keyboard that hides under another panel does not
    // block the next `keyboardWillShow`.
    keyboardVisisble = false;
    if (editPanelActiveType != SplitViewEditPanelType::watermarks)
        return;
    if (!notification.value<CGRect>(UIKeyboardFrameEndUserInfoKey))
        return;
    // Measured afresh from the table rather than by undoing the earlier sum, so rows that changed
    // meanwhile are counted.
    movePanel(copyrightPanelHeight());
}

// The keyboard's room: the photo moves up out of the way while the panel takes it.
void SplitViewController::movePanel(CGFloat height)
{
    kaselPhotoView()->setTransform(photoTransformAbovePanel(height));
    editPanelHeightConstraint->setConstant(height);
    editPanelTopConstraint->setConstant(height);
    auto root = view();
    // The constants are already set; laying out inside the block is what makes the move animated.
    UIView::animate(0.4, 0, 1.0, 0, 0, [root] { root->layoutIfNeeded(); });
}

// The view must be loaded, as the pointer is used untested. A view of 800 with a tool row of 50
// and a bottom inset of 34 gives 716.
CGFloat SplitViewController::metadataPanelHeight() const
{
    auto root = viewIfLoaded();
    return root->bounds().height() - editButtonsContainer->bounds().height() - root->safeAreaInsets().bottom;
}

// The table's content with the toolbar and the bottom safe area; without a table, the metadata
// panel's height.
CGFloat SplitViewController::copyrightPanelHeight() const
{
    if (!editCopyrightViewController || !editCopyrightViewController->tableView)
        return metadataPanelHeight();
    auto root = viewIfLoaded();
    // The content size is right once the rows have been laid out, which `preparePanel` forces
    // before asking. Rows of 220 with an inset of 34 and a toolbar of 60 give 314.
    return editCopyrightViewController->tableView->contentSize().height + root->safeAreaInsets().bottom
        + editToolbar->bounds().height();
}

void SplitViewController::setChangedDot(const std::shared_ptr<UIView>& dot, bool changed)
{
    if (dot)
        dot->setAlpha(changed ? 1 : 0);
}

// The haptic tap belongs to the tool buttons; confirming and cancelling call `showEditPanel`
// directly and close without it.
void SplitViewController::showEditPanelFromButton(SplitViewEditPanelType kind)
{
    UIImpactFeedbackGenerator::create(UIImpactFeedbackGenerator::FeedbackStyle::medium)->impactOccurred();
    showEditPanel(kind);
}

void SplitViewController::enableRotate()
{
    showEditPanelFromButton(SplitViewEditPanelType::rotate);
}

void SplitViewController::enableGrid()
{
    showEditPanelFromButton(SplitViewEditPanelType::grid);
}

void SplitViewController::enableMetadata()
{
    showEditPanelFromButton(SplitViewEditPanelType::metadata);
}

void SplitViewController::enableCopyright()
{
    showEditPanelFromButton(SplitViewEditPanelType::watermarks);
}

void SplitViewController::closeEditPanel()
{
    confirmEditPanel();
}

void SplitViewController::cancelPanelAction()
{
    cancelEditPanel();
}

void SplitViewController::revertMetadataAction()
{
    if (editDetailsViewController)
        editDetailsViewController->revertToDefaults();
}

void SplitViewController::revertCopyrightAction()
{
    if (editCopyrightViewController)
        editCopyrightViewController->revertToDefaults();
}

void SplitViewController::split()
{
    splitPhoto();
}

// Returns a new map and leaves the given one unchanged. A text made of spaces counts as filled:
// {a: "", b: " "} keeps "b".
std::map<std::string, std::string> nonEmptyValues(const std::map<std::string, std::string>& values)
{
    std::map<std::string, std::string> result;
    for (auto& [key, text] : values) {
        if (!text.empty())
            result.emplace(key, text);
    }
    return result;
}

} // namespace Kasels
