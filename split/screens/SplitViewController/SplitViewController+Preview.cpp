// What the panels' choices do to the photo: the grid type shapes the crop rectangle and its lines,
// the square/portrait switch turns one-row grids into 4:5 slides, the ruler turns the photo, and the
// watermark shows in its corner of the crop rectangle.
#include "core/Services/KSLAnalytics.h"
#include "split/screens/SplitViewController/SplitViewController.h"

#include <numbers>

namespace Kasels {

using namespace UIKit;

void SplitViewController::applyGridType(const std::shared_ptr<KaselGridType>& type)
{
    auto rows = type->rows.value_or(1);
    auto columns = type->columns.value_or(1);
    squarePortraitSwitch->setAlpha(rows < 2 ? 1 : 0);
    // The slides' shape follows the panel's list, not the type's own flag.
    double aspect = editGridViewController && editGridViewController->isPortrait ? 1.25 : 1.0;
    auto photoView = kaselPhotoView();
    auto crop = photoView->cropView();
    CGRect bounds = crop->bounds();
    CGFloat width = bounds.width();
    photoView->setCropRect({ bounds.minX(), bounds.minY(), width, aspect * (width / columns * rows) });
    crop->setNumberOfHorizontalCropLines(static_cast<int>(rows - 1));
    crop->setNumberOfVerticalCropLines(static_cast<int>(columns - 1));
    photoView->refitPhotoToCrop();
    // A taller crop chosen with a panel open must still clear the tool row and the panel.
    if (editPanelActiveType) {
        auto placed = photoTransformAbovePanel(editPanelHeightConstraint->constant());
        UIView::animate(0.4, 0, 1.0, 0, 0, [photoView, placed] { photoView->setTransform(placed); });
    }
}

void SplitViewController::gridTypeSelected(const std::shared_ptr<KaselGridType>& type)
{
    activeGridType = type;
    bool portrait = editGridViewController && editGridViewController->isPortrait;
    KSLAnalytics::logSplitGridEvent(type->gridName(), portrait);
    hasGridChanges = gridTypesDiffer(*type, *KaselGridType::defaultGridType()) || portrait;
    setChangedDot(gridButtonChangedView, hasGridChanges);
    applyGridType(type);
}

void SplitViewController::squarePortraitSwitchChanged(KSLSwitch& control)
{
    if (auto panel = editGridViewController) {
        panel->isPortrait = control.isOn;
        if (panel->collectionView)
            panel->collectionView->reloadData();
        panel->selectCurrentGridType();
    }
    applyPortraitMode(control.isOn);
}

void SplitViewController::applyPortraitMode(bool isOn)
{
    std::shared_ptr<KaselGridType> type;
    if (isOn) {
        // No portrait grid has more than one row.
        type = activeGridType->rows.value_or(1) > 1
            ? KaselGridType::defaultPortraitGridType()
            : KaselGridType::create(activeGridType->rows, activeGridType->columns, true);
    } else {
        squarePortraitSwitch->isOn = false;
        squarePortraitSwitch->updateAppearance();
        type = KaselGridType::create(activeGridType->rows, activeGridType->columns, false);
        if (editGridViewController) {
            editGridViewController->type = type;
            editGridViewController->selectCurrentGridType();
        }
    }
    activeGridType = type;
    applyGridType(type);
    if (editGridViewController) {
        editGridViewController->type = type;
        editGridViewController->selectCurrentGridType();
    }
    hasGridChanges = isOn || gridTypesDiffer(*type, *KaselGridType::defaultGridType());
    setChangedDot(gridButtonChangedView, hasGridChanges);
}

// The ruler keeps reporting as it settles after its panel was left; only the open rotation panel
// turns the photo.
void SplitViewController::rotationChanged(double degrees)
{
    if (editPanelActiveType != SplitViewEditPanelType::rotate)
        return;
    kaselPhotoView()->applyRotationAngle(degrees * std::numbers::pi / 180);
    hasRotationChanges = editRotationViewController
        && editRotationViewController->rotation != editRotationViewController->previousRotation
        && degrees != 0;
    setChangedDot(rotateButtonChangedView, hasRotationChanges);
}

void SplitViewController::updateCopyrightLabels(
    EditCopyrightPosition position, const std::string& name, const std::string& notice, bool hasChanges)
{
    auto photoView = kaselPhotoView();
    std::shared_ptr<UILabel> labels[] = { photoView->topLeftCopyrightLabel, photoView->topRightCopyrightLabel,
        photoView->bottomRightCopyrightLabel, photoView->bottomLeftCopyrightLabel };
    for (auto& label : labels) {
        if (label)
            label->setText("");
    }
    std::string text = name.empty() ? notice : (notice.empty() ? name : name + "\n" + notice);
    if (auto& label = labels[static_cast<std::size_t>(position)])
        label->setText(text);

    hasCopyrightChanges = hasChanges;
    setChangedDot(copyrightButtonChangedView, hasChanges);
    copyrightFieldsChangedValues.clear();
    if (!hasChanges)
        return;
    if (!name.empty())
        copyrightFieldsChangedValues.push_back("copyrightName");
    if (!notice.empty())
        copyrightFieldsChangedValues.push_back("copyrightNotice");
    currentCopyrightPosition = position;
}

} // namespace Kasels
