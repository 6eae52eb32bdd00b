// The edit screen's rows: each configured from its kind, the whole picture's height, and the editing
// of the text, keyword and location rows into the working values.
#include "split/screens/EditViewController/EditViewController.h"

#include "core/Photos/AssetImageRequest.h"
#include "core/Records/Kasel+Metadata.h"
#include "core/Strings/LocalizedText.h"
#include "platform/uikit/Tags/TagInputField.h"
#include "split/screens/EditViewController/Cells/EditExportsTableViewCell.h"
#include "split/screens/EditViewController/Cells/EditHeaderTableViewCell.h"
#include "split/screens/EditViewController/Cells/EditImageTableViewCell.h"
#include "split/edit/Cells/EditDetailsTableViewCell.h"
#include "split/edit/Cells/EditTextFieldTableViewCell.h"
#include "split/edit/EditLocationSearch.h"

namespace Kasels {

using namespace UIKit;

std::shared_ptr<UITableViewCell> EditViewController::cellForRowAt(
    UITableView& table, const IndexPath& indexPath)
{
    auto row = std::size_t(indexPath.row());
    // The row number indexes `data` directly, as `numberOfRowsInSection` returns its size; `at`
    // throws for a row outside it.
    auto& option = data.at(row);
    auto self = sharedEditViewController();
    // Filling a row is not an edit, and the table measures the row once it is filled.
    m_configuringCell = true;
    // The destructor clears the flag on every way out, including the early return for a missing
    // photo. While it is set, the height and tag callbacks of this screen return at once; left
    // set, they would ignore the user's real edits.
    struct EndConfiguring {
        bool& flag;
        ~EndConfiguring() { flag = false; }
    } endConfiguring { m_configuringCell };
    switch (option.type) {
    case EditOptionType::largeImage: {
        auto cell = table.dequeueReusableCell<EditImageTableViewCell>("LargeImage", indexPath);
        auto asset = kasel ? fetchAsset(kasel->localIdentifier()) : nullptr;
        if (!asset)
            return cell;
        // The picture may arrive after the cell is gone. The weak pointer lets the request finish
        // without keeping the cell alive, and the image is then dropped.
        std::weak_ptr<EditImageTableViewCell> weakCell = cell;
        requestDisplayImage(asset, Photos::PHImageManagerMaximumSize, Photos::PHImageContentMode::aspectFill,
            [weakCell](std::shared_ptr<UIImage> image) {
                if (auto shown = weakCell.lock())
                    shown->largeImageView->setImage(std::move(image));
            });
        return cell;
    }
    case EditOptionType::exports: {
        auto cell = table.dequeueReusableCell<EditExportsTableViewCell>("Exports", indexPath);
        // The records must be in place before the reload, which makes the strip read them.
        cell->images = tileRecords();
        cell->collectionView->reloadData();
        // The screen holds the table and the table its cells, so a strong pointer in the cell's
        // callback would close a cycle and keep the screen alive.
        std::weak_ptr<EditViewController> weakSelf = self;
        cell->showKaselImageCallback = [weakSelf](int position) {
            if (auto screen = weakSelf.lock())
                screen->presentImageViewController(position);
        };
        return cell;
    }
    case EditOptionType::textField: {
        auto cell = table.dequeueReusableCell<EditTextFieldTableViewCell>("TextField", indexPath);
        // Without working values or a key the iterator belongs to no map, so the condition below
        // tests both before it compares the iterator.
        auto value = currentValues && option.key ? currentValues->find(*option.key) : Values::iterator {};
        // The return key reads "done" only on the last row of `data`. With the nine rows from
        // `viewDidLoad`, title (row 4) and description (row 5) both get "next".
        cell->fill(std::static_pointer_cast<EditViewController>(self),
            &EditViewController::textFieldDidChange, indexPath.row(),
            currentValues && option.key && value != currentValues->end() ? value->second : "",
            row + 1 == data.size() ? UIReturnKeyType::done : UIReturnKeyType::next, option.label);
        return cell;
    }
    case EditOptionType::tags: {
        auto cell = table.dequeueReusableCell<EditTagsTableViewCell>("TagsField", indexPath);
        cell->delegate = std::static_pointer_cast<EditTagsTableViewCellDelegate>(self);
        auto& tags = *cell->tagsField;
        tags.textDelegate = std::static_pointer_cast<UITextFieldDelegate>(self);
        // The tag carries the row number; the editing callbacks read it back to find the row's
        // key.
        tags.tag = indexPath.row();
        // A reused cell may still hold earlier tags, so they go first. `tagsDidChange` ignores
        // changes made during filling; otherwise a half-filled list could be stored as the user's
        // keywords and enable Done.
        tags.removeTags();
        auto value = currentValues && option.key ? currentValues->find(*option.key) : Values::iterator {};
        if (currentValues && option.key && value != currentValues->end() && !value->second.empty())
            tags.addTags(splitKeywords(value->second));
        tags.setPlaceholder(option.label.value_or(""));
        return cell;
    }
    case EditOptionType::location: {
        auto cell = table.dequeueReusableCell<EditLocationTableViewCell>("LocationField", indexPath);
        configureLocationCell(*cell);
        return cell;
    }
    case EditOptionType::details: {
        auto cell = table.dequeueReusableCell<EditDetailsTableViewCell>("Details", indexPath);
        if (kasel) {
            cell->fill(*kasel);
        }
        return cell;
    }
    default: {
        auto cell = table.dequeueReusableCell<EditHeaderTableViewCell>("Header", indexPath);
        cell->titleLabel->setText(option.label.value_or(""));
        return cell;
    }
    }
}

// From the working values: a row scrolled away and back, or reused, shows what the user set, and
// so does what Done saves.
void EditViewController::configureLocationCell(EditLocationTableViewCell& cell)
{
    cell.delegate = std::static_pointer_cast<EditLocationTableViewCellDelegate>(sharedEditViewController());
    if (kasel)
        fillLocationRow(cell, currentValues, *kasel);
}

// The whole picture fills the row's width less its margins; without its photo (or a size for it)
// the row sizes itself.
CGFloat EditViewController::heightForRowAt(UITableView& table, const IndexPath& indexPath)
{
    if (data.at(std::size_t(indexPath.row())).type != EditOptionType::largeImage || !kasel)
        return UITableView::automaticDimension;
    auto asset = fetchAsset(kasel->localIdentifier());
    // A zero width would be a divisor below, so a photo without a usable size gets the automatic
    // height.
    if (!asset || asset->pixelWidth <= 0 || asset->pixelHeight <= 0)
        return UITableView::automaticDimension;
    // For example, a table 375 points wide leaves 375 - 2 * 7 = 361 for the picture; a 4000 x 3000
    // photo is then 270.75 high, and the row 270.75 + 2 * 20 = 310.75.
    auto width = table.bounds().width() - 2 * EditImageTableViewCell::horizontalInset;
    return width / CGFloat(asset->pixelWidth) * CGFloat(asset->pixelHeight)
        + 2 * EditImageTableViewCell::verticalInset;
}

void EditViewController::scrollViewWillBeginDragging(UIScrollView&)
{
    // Dragging closes the keyboard. The field that loses focus reports through
    // `textFieldDidEndEditing`, which stores its text.
    view()->endEditing(true);
}

void EditViewController::textFieldDidBeginEditing(UITextField& field)
{
    // The text field inside a tag input does not stand for the row itself; the tag input around it
    // carries the row number. `keyboardWillShow` scrolls to the row remembered here.
    auto tags = TagInputField::owning(field);
    activeTableViewRow = tags ? tags->tag : field.tag;
}

// Every edit goes into the working values at once: Done saves them whether or not the row is still
// on screen.
void EditViewController::textFieldDidChange(UITextField& field)
{
    // A negative tag turns into a huge unsigned number, so the range checks here and in
    // `storeWorkingValue` reject it too.
    auto row = std::size_t(field.tag);
    storeWorkingValue(row, field.text());
    // The screen's title follows the title row as the user types.
    if (row < data.size() && data[row].key == "title")
        setTitle(field.text());
    markChanged();
}

void EditViewController::textFieldDidEndEditing(UITextField& field)
{
    auto tags = TagInputField::owning(field);
    auto row = std::size_t(tags ? tags->tag : field.tag);
    // Stores without `markChanged`, so merely entering and leaving a field does not enable Done.
    // For keywords the joined tags are stored, not the text still being typed.
    storeWorkingValue(row, tags ? joinedKeywords(tags->tags()) : field.text());
}

void EditViewController::storeWorkingValue(std::size_t row, const std::string& value)
{
    // Rows without a key, such as headers, have nothing to store. An emptied field is stored as an
    // empty text rather than removed, so Done writes the empty text into the record.
    if (row < data.size() && data[row].key && currentValues)
        (*currentValues)[*data[row].key] = value;
}

bool EditViewController::textFieldShouldReturn(UITextField& field)
{
    auto tags = TagInputField::owning(field);
    auto next = (tags ? tags->tag : field.tag) + 1;
    if (next < int(data.size())) {
        // Focus moves only if the next row is a text field cell the table has at hand, as from
        // title (4) to description (5). For other cells, or none, the cast gives null and the
        // focus stays.
        if (auto cell = std::dynamic_pointer_cast<EditTextFieldTableViewCell>(
                tableView->cellForRow(IndexPath(next, 0))))
            cell->textField->becomeFirstResponder();
    } else {
        field.resignFirstResponder();
    }
    return true;
}

void EditViewController::cellHeightDidChange(EditLocationTableViewCell&)
{
    if (m_configuringCell)
        return;
    // An empty update pair makes the table measure its rows again without reloading them, so a
    // field being edited keeps its cell and focus. During filling this is skipped, as the table
    // would be updated while it is still asking for the cell.
    tableView->beginUpdates();
    tableView->endUpdates();
}

void EditViewController::openLocationView(EditLocationTableViewCell& cell)
{
    std::optional<std::string> initial;
    if (currentValues && currentValues->contains("locationString"))
        initial = currentValues->at("locationString");
    // The search can outlast this screen, so its answer holds the screen weakly and is dropped if
    // the screen is gone.
    std::weak_ptr<EditViewController> weakSelf = sharedEditViewController();
    showLocationSearch(*this, initial, std::static_pointer_cast<EditLocationTableViewCell>(cell.sharedView()),
        [weakSelf](const Location::CLLocation& location, const std::optional<std::string>& addressText) {
            auto screen = weakSelf.lock();
            if (!screen)
                return;
            // The chosen place goes only into the working values; the record takes it with Done.
            if (screen->currentValues)
                storePlace(*screen->currentValues, location, addressText);
            screen->markChanged();
        });
}

void EditViewController::locationSwitchChanged(EditLocationTableViewCell&, bool isOn)
{
    // The location row's own key is "locationString", so `storeWorkingValue` could not reach the
    // switch. `writeValue` reads exactly "enabled" as on and any other text as off.
    if (currentValues)
        (*currentValues)["storeLocation"] = isOn ? "enabled" : "disabled";
    markChanged();
}

void EditViewController::cellHeightDidChange(EditTagsTableViewCell&)
{
    if (m_configuringCell)
        return;
    tableView->beginUpdates();
    tableView->endUpdates();
}

void EditViewController::tagsDidChange(EditTagsTableViewCell& cell)
{
    if (m_configuringCell)
        return;
    // The tag input's tag is its row, set in `cellForRowAt`. The whole list is joined again on
    // each change, so removals are stored as well as additions.
    storeWorkingValue(std::size_t(cell.tagsField->tag), joinedKeywords(cell.tagsField->tags()));
    markChanged();
}

} // namespace Kasels
