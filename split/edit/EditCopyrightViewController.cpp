/*
 * Edits two texts and a corner position on copies of a record's values. viewDidLoad has to run
 * before loadValues and loadDefaultValues: it builds the rows whose keys name the texts, and it
 * empties the previous and current sets, which would discard anything loaded earlier. A text edit
 * goes into currentValues and a corner choice into currentPosition, and both then reach the
 * delegate through reportCurrentValues. A revert copies the defaults back and reports them as
 * unchanged.
 */
#include "split/edit/EditCopyrightViewController.h"

#include "core/Strings/LocalizedText.h"
#include "platform/uikit/Lists/UINib.h"
#include "split/edit/Cells/EditTextFieldTableViewCell.h"

namespace Kasels {

using namespace UIKit;

namespace {

const char* const nameKey = "copyrightName";
const char* const noticeKey = "copyrightNotice";

} // namespace

std::shared_ptr<EditCopyrightViewController> EditCopyrightViewController::create()
{
    return std::shared_ptr<EditCopyrightViewController>(new EditCopyrightViewController());
}

void EditCopyrightViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    if (tableView) {
        tableView->registerNib(UINib::create("EditTextFieldTableViewCell"), "TextField");
        tableView->registerNib(UINib::create("EditCopyrightTableViewCell"), "Copyright");
        tableView->setBackgroundColor(UIColor::clear());
    }
    data = {
        { localizedText("name_placeholder"), EditOptionType::textField, nameKey },
        { localizedText("copyright_placeholder"), EditOptionType::textField, noticeKey },
        { std::nullopt, EditOptionType::copyright, std::nullopt },
    };
    // Empty sets differ from sets without a value here: storeText writes an entry only when
    // currentValues holds a map.
    previousValues = Values {};
    currentValues = Values {};
}

void EditCopyrightViewController::loadValues()
{
    if (!kasel)
        return;
    takeRecordTexts(previousValues, *kasel, data);
    takeRecordTexts(currentValues, *kasel, data);
    currentPosition = kasel->copyrightPosition();
    previousPosition = currentPosition;
}

void EditCopyrightViewController::loadDefaultValues(const std::shared_ptr<Kasel>& record)
{
    if (!record)
        return;
    defaultValues = recordTexts(*record, data);
    defaultPosition = record->copyrightPosition();
}

void EditCopyrightViewController::revertToDefaults()
{
    currentValues = defaultValues;
    currentPosition = defaultPosition;
    if (tableView)
        tableView->reloadData();
    // The report needs both texts. If either is missing, the table is still reloaded, but the
    // delegate hears nothing and the revert button keeps its alpha.
    if (!defaultValues || !defaultValues->contains(nameKey) || !defaultValues->contains(noticeKey))
        return;
    if (auto host = delegate.lock())
        host->updateCopyrightLabels(
            currentPosition, defaultValues->at(nameKey), defaultValues->at(noticeKey), false);
    setRevertButtonAlpha(0);
}

std::shared_ptr<UITableViewCell> EditCopyrightViewController::copyrightCell(
    UITableView& table, const IndexPath& path)
{
    auto& row = data.at(std::size_t(path.row()));
    // shared_from_this needs a shared_ptr that already owns the controller, which create provides.
    auto self = std::static_pointer_cast<EditCopyrightViewController>(shared_from_this());
    if (row.type == EditOptionType::copyright) {
        auto dequeued = table.dequeueReusableCell("Copyright", path);
        if (auto cell = std::dynamic_pointer_cast<EditCopyrightTableViewCell>(dequeued)) {
            cell->delegate = self;
            // Setting the corner lights it alone.
            cell->setPosition(currentPosition);
        }
        return dequeued;
    }
    auto dequeued = table.dequeueReusableCell("TextField", path);
    auto cell = std::dynamic_pointer_cast<EditTextFieldTableViewCell>(dequeued);
    if (!cell)
        return dequeued;
    std::string text;
    if (row.key && currentValues && currentValues->contains(*row.key))
        text = currentValues->at(*row.key);
    // The name shows next, the notice done.
    auto returnKey = path.row() < int(data.size()) - 2 ? UIReturnKeyType::next : UIReturnKeyType::done;
    // The row number becomes the field's tag, which storeText and textFieldShouldReturn later use
    // as an index into data.
    cell->fill(
        self, &EditCopyrightViewController::textFieldDidChange, path.row(), text, returnKey, row.label);
    return cell;
}

CGFloat EditCopyrightViewController::estimatedHeightForRowAt(UITableView&, const IndexPath& path)
{
    bool corner = data.at(std::size_t(path.row())).type == EditOptionType::copyright;
    return corner ? EditCopyrightTableViewCell::rowHeight : EditTextFieldTableViewCell::rowHeight;
}

bool EditCopyrightViewController::textFieldShouldReturn(UITextField& field)
{
    // From the name, tag 0, next is 1, which is below 3 - 1, so the notice gets the focus. From
    // the notice, next is 2, the corner row, so no cell is looked up and the keyboard goes away.
    int next = field.tag + 1;
    std::shared_ptr<EditTextFieldTableViewCell> nextCell;
    if (next < int(data.size()) - 1 && tableView)
        nextCell = std::dynamic_pointer_cast<EditTextFieldTableViewCell>(
            tableView->cellForRow(IndexPath(next, 0)));
    if (nextCell)
        nextCell->textField->becomeFirstResponder();
    else
        field.resignFirstResponder();
    return true;
}

void EditCopyrightViewController::storeText(const UITextField& field)
{
    // A tag that matches no row is ignored, which keeps the index into data in range.
    if (field.tag < 0 || field.tag >= int(data.size()))
        return;
    auto& key = data[std::size_t(field.tag)].key;
    // The field always holds text, so an emptied field keeps its entry as the empty text.
    if (key && currentValues)
        (*currentValues)[*key] = field.text();
}

void EditCopyrightViewController::textFieldDidChange(UITextField& field)
{
    // Storing comes first, because the report below sends what currentValues holds.
    storeText(field);
    setRevertButtonAlpha(1);
    reportCurrentValues(currentPosition);
}

void EditCopyrightViewController::textFieldDidEndEditing(UITextField& field)
{
    // Stores without reporting; the reports go out from textFieldDidChange while the text is being
    // edited.
    storeText(field);
}

void EditCopyrightViewController::copyrightPositionSelected(EditCopyrightPosition position)
{
    setRevertButtonAlpha(1);
    currentPosition = position;
    reportCurrentValues(position);
}

void EditCopyrightViewController::reportCurrentValues(EditCopyrightPosition position) const
{
    // Presence counts, not content: an emptied name is still an entry and is reported, while a
    // missing key stops the report.
    if (!currentValues || !currentValues->contains(nameKey) || !currentValues->contains(noticeKey))
        return;
    if (auto host = delegate.lock())
        host->updateCopyrightLabels(position, currentValues->at(nameKey), currentValues->at(noticeKey), true);
}

void EditCopyrightViewController::setRevertButtonAlpha(CGFloat alpha) const
{
    // The delegate is held weakly and may return no button; in either case the alpha is left
    // alone.
    if (auto host = delegate.lock()) {
        if (auto button = host->revertCopyrightButton())
            button->setAlpha(alpha);
    }
}

} // namespace Kasels
