#include "split/edit/EditCopyrightViewController.h"

namespace Kasels {

std::shared_ptr<EditCopyrightViewController> EditCopyrightViewController::create()
{
    return std::shared_ptr<EditCopyrightViewController>(new EditCopyrightViewController());
}

EditCopyrightViewController::EditCopyrightViewController()
    : data { { "copyrightName" }, { "copyrightNotice" }, { std::nullopt } }
{ }

void EditCopyrightViewController::loadValues()
{
    if (!kasel)
        return;
    previousValues = textsOfRows(*kasel, data);
    currentValues = previousValues;
    previousPosition = kasel->copyrightPosition();
    currentPosition = previousPosition;
}

void EditCopyrightViewController::loadDefaultValues(const std::shared_ptr<Kasel>& record)
{
    if (!record)
        return;
    defaultValues = textsOfRows(*record, data);
    defaultPosition = record->copyrightPosition();
}

void EditCopyrightViewController::setRevertButtonAlpha(UIKit::CGFloat alpha) const
{
    if (auto host = delegate.lock()) {
        if (auto button = host->revertCopyrightButton())
            button->setAlpha(alpha);
    }
}

void EditCopyrightViewController::valueChanged(const std::string& key, const std::string& text)
{
    if (!currentValues)
        currentValues = Values {};
    (*currentValues)[key] = text;
    setRevertButtonAlpha(1);
    if (auto host = delegate.lock())
        host->updateCopyrightLabels(
            currentPosition, (*currentValues)["copyrightName"], (*currentValues)["copyrightNotice"], true);
}

void EditCopyrightViewController::copyrightPositionSelected(EditCopyrightPosition position)
{
    setRevertButtonAlpha(1);
    currentPosition = position;
    if (!currentValues || !currentValues->contains("copyrightName")
        || !currentValues->contains("copyrightNotice"))
        return;
    if (auto host = delegate.lock())
        host->updateCopyrightLabels(
            position, currentValues->at("copyrightName"), currentValues->at("copyrightNotice"), true);
}

void EditCopyrightViewController::revertToDefaults()
{
    currentValues = defaultValues;
    currentPosition = defaultPosition;
    if (tableView)
        tableView->reloadData();
    if (defaultValues && defaultValues->contains("copyrightName")
        && defaultValues->contains("copyrightNotice")) {
        if (auto host = delegate.lock())
            host->updateCopyrightLabels(currentPosition, defaultValues->at("copyrightName"),
                defaultValues->at("copyrightNotice"), false);
    }
    setRevertButtonAlpha(0);
}

} // namespace Kasels
