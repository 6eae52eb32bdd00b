#include "split/edit/EditDetailsViewController.h"

namespace Kasels {

namespace {

EditDetailsViewController::Values withStoreLocation(
    EditDetailsViewController::Values values, const Kasel& record)
{
    values["storeLocation"] = record.storeLocation() ? "enabled" : "disabled";
    return values;
}

} // namespace

std::shared_ptr<EditDetailsViewController> EditDetailsViewController::create()
{
    return std::shared_ptr<EditDetailsViewController>(new EditDetailsViewController());
}

EditDetailsViewController::EditDetailsViewController()
    : data { { "title" }, { "body" }, { "keywords" }, { "locationString" }, { std::nullopt } }
{ }

void EditDetailsViewController::loadValues()
{
    if (!kasel)
        return;
    previousValues = withStoreLocation(textsOfRows(*kasel, data), *kasel);
    currentValues = previousValues;
}

void EditDetailsViewController::loadDefaultValues(const std::shared_ptr<Kasel>& record)
{
    if ((defaultValues && defaultValues->contains("locationString")) || !record)
        return;
    defaultValues = withStoreLocation(textsOfRows(*record, data), *record);
}

void EditDetailsViewController::valueChanged(const std::string& key, const std::string& text)
{
    if (!currentValues)
        currentValues = Values {};
    (*currentValues)[key] = text;
    notifyDetailsChanged();
}

void EditDetailsViewController::notifyDetailsChanged()
{
    if (detailsDidChangeCallback)
        detailsDidChangeCallback(currentValues != previousValues, currentValues.value_or(Values {}));
}

bool EditDetailsViewController::hasChangesFromDefaults() const
{
    auto text
        = [](const std::optional<Values>& values, const std::string& key) -> std::optional<std::string> {
        if (!values)
            return std::nullopt;
        auto found = values->find(key);
        return found == values->end() ? std::nullopt : std::optional(found->second);
    };
    for (auto key : { "locationString", "title", "body", "keywords" }) {
        if (text(currentValues, key) != text(defaultValues, key))
            return true;
    }
    return false;
}

void EditDetailsViewController::revertToDefaults()
{
    currentValues = defaultValues;
    if (tableView)
        tableView->reloadData();
    if (detailsDidChangeCallback)
        detailsDidChangeCallback(false, {});
}

} // namespace Kasels
