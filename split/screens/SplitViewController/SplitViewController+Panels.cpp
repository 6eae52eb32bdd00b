// The four edit panels as the split screen hosts them: embedding, opening, switching and closing
// with their animations, what confirming and cancelling keep, and how the metadata and watermark
// panels' working values reach the record.
#include "platform/foundation/Console.h"
#include "platform/uikit/Controllers/UIStoryboardSegue.h"
#include "split/screens/SplitViewController/SplitViewController.h"

#include <numbers>

namespace Kasels {

using namespace UIKit;

namespace {

// Shared by `spring` and the first block of `animatePanelIn`, so the fades, the photo's move and
// the panel's growth run at one pace.
constexpr double panelAnimationDuration = 0.4;

// The kind's numeric value indexes `names`, so the enumerators must count from 0 in the order
// rotate, grid, metadata, watermarks. For example, grid with "-active" loads "edit-grid-active",
// and an empty suffix gives the plain "edit-grid".
std::shared_ptr<UIImage> panelButtonImage(SplitViewEditPanelType kind, const char* suffix)
{
    static const char* const names[] = { "edit-rotate", "edit-grid", "edit-metadata", "edit-copyright" };
    return UIImage::named(std::string(names[static_cast<int>(kind)]) + suffix);
}

// A damping ratio of 1.0 lets the spring settle without bouncing past its end.
void spring(double delay, const std::function<void()>& animations)
{
    UIView::animate(panelAnimationDuration, delay, 1.0, 0, 0, animations);
}

// Each keyed row's field of the record takes the row's value; a missing value clears the field when
// `clearMissing` is set and leaves it otherwise.
void writeRowValues(Kasel& record, const std::vector<EditOption>& rows,
    const std::map<std::string, std::string>& values, bool clearMissing)
{
    // With rows keyed "a" and "b" and only "a" among the values, `clearMissing` writes an empty
    // text to "b", while without it "b" keeps what the record holds. An empty text that is present
    // in the map is written in both modes.
    for (auto& row : rows) {
        if (!row.key)
            continue;
        auto found = values.find(*row.key);
        if (found == values.end() && !clearMissing)
            continue;
        auto text = found == values.end() ? std::string() : found->second;
        // A refused value is printed and the loop goes on, so one bad row does not keep the rows
        // after it from the record.
        if (auto error = record.setValue(*row.key, text))
            Foundation::print("Could not set " + *row.key + " of the split: " + error->localizedDescription);
    }
}

constexpr SplitViewEditPanelType panelKinds[] = { SplitViewEditPanelType::rotate,
    SplitViewEditPanelType::grid, SplitViewEditPanelType::metadata, SplitViewEditPanelType::watermarks };

} // namespace

// Keeps each embedded panel as its segue arrives and ties it to this controller. The other methods
// test these pointers before use, because a panel counts as absent until its segue has run.
void SplitViewController::prepareForSegue(UIStoryboardSegue& segue, const void* sender)
{
    UIViewController::prepareForSegue(segue, sender);
    auto self = sharedSplitViewController();
    auto destination = segue.destination();
    if (auto rotation = std::dynamic_pointer_cast<EditRotationViewController>(destination)) {
        editRotationViewController = rotation;
        rotation->delegate = self;
    }
    if (auto grid = std::dynamic_pointer_cast<EditGridViewController>(destination)) {
        editGridViewController = grid;
        grid->delegate = self;
    }
    if (auto details = std::dynamic_pointer_cast<EditDetailsViewController>(destination)) {
        editDetailsViewController = details;
        details->kasel = kasel;
        details->loadValues();
        // The controller owns the panel and the panel owns this callback, so a strong capture
        // would close a cycle and keep both alive.
        std::weak_ptr<SplitViewController> weakSelf = self;
        details->detailsDidChangeCallback
            = [weakSelf](bool hasChanges, const EditDetailsViewController::Values& values) {
                  if (auto strong = weakSelf.lock())
                      strong->detailsDidChange(hasChanges, values);
              };
    }
    if (auto copyright = std::dynamic_pointer_cast<EditCopyrightViewController>(destination)) {
        editCopyrightViewController = copyright;
        copyright->kasel = kasel;
        copyright->loadValues();
        copyright->delegate = self;
        // The segue can run before `viewDidLoad` has built the revert button, hence the test.
        if (m_revertCopyrightButton)
            m_revertCopyrightButton->setAlpha(hasCopyrightChanges ? 1 : 0);
    }
}

// Every field with text counts, not only the changed ones: the split's analytics list what it carries.
void SplitViewController::detailsDidChange(bool hasChanges, const EditDetailsViewController::Values& values)
{
    hasDetailsChanges = hasChanges;
    setChangedDot(detailsButtonChangedView, hasChanges);
    // Emptied first, so the list mirrors the latest report instead of growing with each one. Of
    // the values {a: "", b: "x"} just "b" is listed. The record is not touched here;
    // `applyDetailsChanges` does that.
    detailsChangedValues.clear();
    for (auto& [key, text] : nonEmptyValues(values))
        detailsChangedValues.push_back(key);
}

// Works as a toggle: the kind that is already open closes, another kind replaces it.
// `confirmEditPanel` and `cancelEditPanel` rely on this and close their panel by asking for it
// again.
void SplitViewController::showEditPanel(SplitViewEditPanelType kind)
{
    // The grid in use becomes the one `cancelEditPanel` goes back to. With the switch on it is
    // rebuilt with the portrait flag, since cancelling reads that flag from `previousGridType` to
    // choose between square and portrait. This runs before the open panel changes, so
    // `applyGridType` still places the photo for the old panel.
    if (editGridViewController) {
        auto reselected = activeGridType;
        if (squarePortraitSwitch->isOn)
            reselected = KaselGridType::create(activeGridType->rows, activeGridType->columns, true);
        editGridViewController->previousGridType = reselected;
        gridTypeSelected(reselected);
    }
    // Each panel's pending values reach the record on their own, so a watermark the preview shows is
    // never lost to pending metadata.
    if (hasDetailsChanges)
        applyDetailsChanges();
    // The flag means that the watermark differs from its defaults, not that it is unsaved.
    // Applying does not clear it, so a changed watermark is written again on later calls.
    if (hasCopyrightChanges)
        applyCopyrightChanges();

    auto root = view();
    // Editing ends first and `editPanelActiveType` is reset last, because `keyboardWillHide`
    // returns early unless the watermarks panel still counts as open.
    if (editPanelActiveType == kind) {
        root->endEditing(true);
        hideEditPanel();
        editPanelActiveType.reset();
        return;
    }
    root->endEditing(true);
    setPanelButtonImages(kind);
    // Has to be read before the next line sets the kind; afterwards opening and switching could
    // not be told apart.
    bool wasClosed = !editPanelActiveType;
    editPanelActiveType = kind;

    // Comes before the animation because the watermarks height is measured from a table that is
    // reloaded in there.
    CGFloat height = preparePanel(kind);
    kaselPhotoView()->setCropViewHidden(kind == SplitViewEditPanelType::metadata, true);
    animatePanelIn(kind, height, wasClosed);
}

// Readies the panel for showing and gives the height of the panel area for it.
CGFloat SplitViewController::preparePanel(SplitViewEditPanelType kind)
{
    switch (kind) {
    case SplitViewEditPanelType::rotate:
        if (editRotationViewController) {
            // The photo view keeps its angle in radians and the ruler works in degrees: an angle
            // of pi / 4 becomes 45. `cancelEditPanel` and `rotationChanged` convert the other way.
            editRotationViewController->rotation = kaselPhotoView()->angle * 180 / std::numbers::pi;
            editRotationViewController->selectCurrentRotation();
        }
        return EditRotationViewController::panelHeight;
    case SplitViewEditPanelType::grid:
        if (editGridViewController) {
            editGridViewController->type = activeGridType;
            editGridViewController->selectCurrentGridType();
        }
        return EditGridViewController::panelHeight;
    case SplitViewEditPanelType::metadata:
        if (editDetailsViewController) {
            // The record is set before the values and defaults are loaded, and the table reloads
            // last so that its rows show them. The height does not depend on those rows.
            editDetailsViewController->kasel = kasel;
            editDetailsViewController->loadValues();
            editDetailsViewController->loadDefaultValues(kasel);
            if (editDetailsViewController->tableView)
                editDetailsViewController->tableView->reloadData();
        }
        return metadataPanelHeight();
    case SplitViewEditPanelType::watermarks:
        if (editCopyrightViewController) {
            editCopyrightViewController->kasel = kasel;
            editCopyrightViewController->loadValues();
            if (auto table = editCopyrightViewController->tableView) {
                table->reloadData();
                // Measured rows, not estimates, set the panel's height.
                table->layoutIfNeeded();
            }
        }
        // Both revert buttons lie on the same spot, so the metadata one goes at once instead of
        // fading under the other. `animatePanelIn` sets the same alphas again.
        m_revertCopyrightButton->setAlpha(hasCopyrightChanges ? 1 : 0);
        revertMetadataButton->setAlpha(0);
        return copyrightPanelHeight();
    }
    // Reached just when `kind` holds none of the four enumerators.
    return 0;
}

// Runs in overlapping steps. On opening, the panel area rises at 0 s, the toolbar follows at 0.3 s
// and the content grows in at 0.4 s. On switching, the old content shrinks at 0 s and the new one
// grows in at 0.2 s.
void SplitViewController::animatePanelIn(SplitViewEditPanelType kind, CGFloat height, bool wasClosed)
{
    auto root = view();
    std::vector<std::shared_ptr<UIView>> others;
    for (auto other : panelKinds) {
        if (other != kind && containerOf(other))
            others.push_back(containerOf(other));
    }
    // Read before the constraint changes below, since the comparison with the new height decides
    // whether the area has to move.
    CGFloat previousHeight = editPanelHeightConstraint->constant();
    auto photoView = kaselPhotoView();
    UIView::animate(panelAnimationDuration, [&] {
        squarePortraitSwitch->setAlpha(kind == SplitViewEditPanelType::grid ? 1 : 0);
        revertMetadataButton->setAlpha(kind == SplitViewEditPanelType::metadata && hasDetailsChanges ? 1 : 0);
        m_revertCopyrightButton->setAlpha(
            kind == SplitViewEditPanelType::watermarks && hasCopyrightChanges ? 1 : 0);
        photoView->setTransform(photoTransformAbovePanel(height));
        for (auto& border : borderViews())
            border->setAlpha(0);
        editButtonsBackgroundView->setAlpha(0);
        if (auto border = borderViewOf(kind))
            border->setAlpha(1);
    });
    // Settles pending layout now, so that the spring below animates the new constraint constants
    // and nothing left over from before.
    root->layoutIfNeeded();

    double delay = 0;
    // Opening needs this even at an unchanged height: `hideEditPanel` sets the top constraint to 0
    // but leaves the height constant as it was.
    if (wasClosed || height != previousHeight) {
        editPanelHeightConstraint->setConstant(height);
        editPanelTopConstraint->setConstant(height);
        auto topView = splitKaselTopView;
        spring(0, [root, topView, kind] {
            root->layoutIfNeeded();
            // The cancel button would leave the whole screen, so it is hidden while the panel
            // opens or resizes; `hideEditPanel` brings it back along with the top view.
            topView->cancelButton->setAlpha(0);
            topView->setAlpha(kind == SplitViewEditPanelType::grid ? 1 : 0);
        });
        delay = wasClosed ? 0.2 : 0;
    }

    auto container = containerOf(kind);
    auto shrunk = CGAffineTransform::scale(0.5, 0.5);
    if (container) {
        // The start state for the spring further down: half size and transparent, set without
        // animation so that the content grows from there.
        container->setTransform(shrunk);
        container->setAlpha(0);
    }
    for (auto& other : others) {
        other->setTransform(CGAffineTransform::identity());
        // From a closed state there is nothing to see, so the other containers jump straight to
        // hidden. When switching, they shrink and fade in view.
        if (wasClosed) {
            other->setAlpha(0);
            other->setTransform(shrunk);
        } else {
            spring(delay, [other, shrunk] {
                other->setAlpha(0);
                other->setTransform(shrunk);
            });
        }
    }
    if (container) {
        spring(delay + 0.2, [container] {
            container->setAlpha(1);
            container->setTransform(CGAffineTransform::identity());
        });
    }
    if (wasClosed) {
        auto toolbar = editToolbar;
        // Starts pushed down by its own height and the bottom safe area, the place where
        // `viewDidLoad` puts it as well, and then slides up.
        toolbar->setTransform(CGAffineTransform::translation(0, editToolbarHiddenOffset()));
        spring(delay + 0.1, [toolbar] { toolbar->setTransform(CGAffineTransform::identity()); });
    }
}

// Gives the transform that keeps the crop rectangle between the tool row and the panel. It moves
// the photo when the crop fits there and scales it down when it does not. Nothing is applied here;
// the callers decide whether to animate.
CGAffineTransform SplitViewController::photoTransformAbovePanel(CGFloat panelHeight)
{
    constexpr CGFloat clearance = 8;
    auto root = view();
    auto photoView = kaselPhotoView();
    // The crop rectangle where it lies without a transform, in the root view's coordinates.
    CGRect photoFrame { photoView->center().x - photoView->bounds().width() / 2,
        photoView->center().y - photoView->bounds().height() / 2, 0, 0 };
    // The origin is worked out from centre and bounds because a view's frame changes with its
    // transform. That way the result does not depend on the transform the photo has at the moment.
    CGRect crop = photoView->cropView()->frame().offsetBy(photoFrame.minX(), photoFrame.minY());
    CGFloat freeTop = editButtonsContainer->frame().maxY() + clearance;
    CGFloat freeBottom = root->bounds().height() - panelHeight - clearance;
    CGFloat middle = photoView->center().y;

    // Starts from half the panel's height and is then held within the free room. With room from
    // 108 to 592, a panel of 200 and a crop from 200 to 600, the shift of -100 is limited to 108 -
    // 200 = -92, and the crop ends up from 108 to 508. Both limits can hold together because the
    // crop is no taller than the room.
    CGFloat shift = -panelHeight * 0.5;
    if (crop.height() <= freeBottom - freeTop) {
        shift = std::max(shift, freeTop - crop.minY());
        shift = std::min(shift, freeBottom - crop.maxY());
        return CGAffineTransform::translation(0, shift);
    }
    // Scaled about the photo view's centre, the crop's middle lands in the middle of the free room.
    CGFloat scale = std::max<CGFloat>(freeBottom - freeTop, 1) / crop.height();
    // With room from 108 to 592 and a crop 605 tall around a centre of 400, the scale is 484 / 605
    // = 0.8, the middle stays at 400 and the translation is 350 - 400 = -50. When the panel leaves
    // no room, the height counts as 1, so the scale stays above zero.
    CGFloat landed = middle + scale * (crop.midY() - middle);
    // The scale comes first in the concatenation; the other way round, the translation would be
    // scaled too and the crop would miss the middle.
    return CGAffineTransform::scale(scale, scale)
        .concatenating(CGAffineTransform::translation(0, (freeTop + freeBottom) / 2 - landed));
}

// Changes the views alone. `editPanelActiveType` is left for `showEditPanel` to reset, so calling
// this directly would leave the panel counted as open.
void SplitViewController::hideEditPanel()
{
    kaselPhotoView()->setCropViewHidden(false, true);
    setPanelButtonImages(std::nullopt);
    CGFloat height = editPanelHeightConstraint->constant();
    auto photoView = kaselPhotoView();
    spring(0, [photoView] { photoView->setTransform(CGAffineTransform::identity()); });
    auto root = view();
    root->layoutIfNeeded();
    // Just the top constraint changes, so the panel slides out at its full height instead of
    // collapsing, and the toolbar moves down by the same height.
    editPanelTopConstraint->setConstant(0);
    spring(0, [&] {
        for (auto& border : borderViews())
            border->setAlpha(0);
        for (auto& control : std::initializer_list<std::shared_ptr<UIView>> { squarePortraitSwitch,
                 revertMetadataButton, m_revertCopyrightButton, editButtonsBackgroundView })
            control->setAlpha(0);
        editToolbar->setTransform(CGAffineTransform::translation(0, height));
        root->layoutIfNeeded();
        splitKaselTopView->setAlpha(1);
        splitKaselTopView->cancelButton->setAlpha(1);
    });
}

// Writes the open panel's values even when they equal the defaults. `showEditPanel` skips
// unchanged panels, so without this a value put back to its default would not replace the older
// one in the record.
void SplitViewController::confirmEditPanel()
{
    if (!editPanelActiveType)
        return;
    auto kind = *editPanelActiveType;
    if (kind == SplitViewEditPanelType::metadata)
        applyDetailsChanges();
    if (kind == SplitViewEditPanelType::watermarks)
        applyCopyrightChanges();
    showEditPanel(kind);
}

void SplitViewController::cancelEditPanel()
{
    if (!editPanelActiveType)
        return;
    auto kind = *editPanelActiveType;
    switch (kind) {
    case SplitViewEditPanelType::rotate:
        if (editRotationViewController) {
            double degrees = editRotationViewController->rotation;
            hasRotationChanges = degrees != 0;
            setChangedDot(rotateButtonChangedView, hasRotationChanges);
            kaselPhotoView()->applyRotationAngle(degrees * std::numbers::pi / 180);
        }
        break;
    case SplitViewEditPanelType::grid:
        if (editGridViewController) {
            // A type without a portrait flag counts as square.
            auto previous = editGridViewController->previousGridType;
            bool portrait = previous->portrait.value_or(false);
            // Must be set before `gridTypeSelected`, which reads the panel's flag, not the type's,
            // for the slides' shape and for the changed dot.
            editGridViewController->isPortrait = portrait;
            if (editGridViewController->collectionView)
                editGridViewController->collectionView->reloadData();
            editGridViewController->selectCurrentGridType();
            squarePortraitSwitch->isOn = portrait;
            squarePortraitSwitch->updateAppearance();
            // A square grid returns as it was. A portrait one with several rows falls back to the
            // default portrait grid, while 1 row by 3 columns is rebuilt as portrait 1 by 3.
            if (!portrait)
                gridTypeSelected(previous);
            else if (previous->rows.value_or(1) > 1)
                gridTypeSelected(KaselGridType::defaultPortraitGridType());
            else
                gridTypeSelected(KaselGridType::create(previous->rows, previous->columns, true));
        }
        break;
    case SplitViewEditPanelType::metadata:
        if (editDetailsViewController) {
            editDetailsViewController->currentValues = editDetailsViewController->previousValues;
            // Measured against the defaults, not against this visit: an edit confirmed earlier
            // survives the cancel and keeps its dot.
            hasDetailsChanges = editDetailsViewController->hasChangesFromDefaults();
            setChangedDot(detailsButtonChangedView, hasDetailsChanges);
        }
        break;
    case SplitViewEditPanelType::watermarks:
        if (auto panel = editCopyrightViewController) {
            panel->currentValues = panel->previousValues;
            panel->currentPosition = panel->previousPosition;
            bool changed = panel->currentValues != panel->defaultValues
                || panel->currentPosition != panel->defaultPosition;
            // A copy, because `[]` adds an empty entry for a missing key and would otherwise alter
            // the panel's own values.
            auto restored = panel->currentValues.value_or(EditCopyrightViewController::Values {});
            updateCopyrightLabels(
                panel->currentPosition, restored["copyrightName"], restored["copyrightNotice"], changed);
        }
        break;
    }
    // Closes the panel. The values were restored above, so what `showEditPanel` writes to the
    // record are the restored ones.
    showEditPanel(kind);
}

// The record is not stored yet, so its fields change outside any write transaction.
void SplitViewController::applyDetailsChanges()
{
    auto panel = editDetailsViewController;
    if (!panel)
        return;
    auto values = panel->currentValues.value_or(EditDetailsViewController::Values {});
    // Rows without a value leave the record's field alone, so details the panel does not hold are
    // kept.
    writeRowValues(*kasel, panel->data, values, false);
    // A missing entry reads as an empty text and so turns the setting off; just the exact text
    // "enabled" turns it on. The location below is tested with `contains` instead, so a missing
    // one leaves the record's location as it is.
    kasel->setStoreLocation(values["storeLocation"] == "enabled");
    if (values.contains("location"))
        kasel->setLocation(values["location"]);
}

void SplitViewController::applyCopyrightChanges()
{
    auto panel = editCopyrightViewController;
    if (!panel)
        return;
    // Unlike the metadata, a missing value clears its field here, so a removed name or notice does
    // not linger in the record.
    writeRowValues(
        *kasel, panel->data, panel->currentValues.value_or(EditCopyrightViewController::Values {}), true);
    kasel->setCopyrightPosition(panel->currentPosition);
}

// Without an open panel the buttons get their plain images. With the grid open, its button gets
// "-active" and the other three "-inactive".
void SplitViewController::setPanelButtonImages(std::optional<SplitViewEditPanelType> open)
{
    std::pair<SplitViewEditPanelType, std::shared_ptr<UIButton>> buttons[] = {
        { SplitViewEditPanelType::rotate, enableRotateButton },
        { SplitViewEditPanelType::grid, enableGridButton },
        { SplitViewEditPanelType::metadata, enableMetadataButton },
        { SplitViewEditPanelType::watermarks, enableCopyrightButton },
    };
    for (auto& [kind, button] : buttons) {
        const char* suffix = !open ? "" : (*open == kind ? "-active" : "-inactive");
        button->setImage(panelButtonImage(kind, suffix), UIControl::State::normal);
    }
}

// May give null, for a container that is not set or a value outside the enumerators;
// `animatePanelIn` tests for it.
std::shared_ptr<UIView> SplitViewController::containerOf(SplitViewEditPanelType kind) const
{
    switch (kind) {
    case SplitViewEditPanelType::rotate:
        return editRotationViewControllerContainer;
    case SplitViewEditPanelType::grid:
        return editGridViewControllerContainer;
    case SplitViewEditPanelType::metadata:
        return editDetailsViewControllerContainer;
    case SplitViewEditPanelType::watermarks:
        return editCopyrightViewControllerContainer;
    }
    return nullptr;
}

// Indexes by the enumerator's number without a range check, so the order of the list in
// `borderViews` has to match the enumerators.
std::shared_ptr<UIView> SplitViewController::borderViewOf(SplitViewEditPanelType kind) const
{
    return borderViews()[static_cast<std::size_t>(kind)];
}

std::vector<std::shared_ptr<UIView>> SplitViewController::borderViews() const
{
    return { rotateButtonBorderView, gridButtonBorderView, detailsButtonBorderView,
        copyrightButtonBorderView };
}

} // namespace Kasels
