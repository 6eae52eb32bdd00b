/*
 * Runs the table that edits a record's title, description, keywords and place as texts stored
 * under the rows' keys. viewDidLoad builds the rows and empties the previous and current sets, so
 * loadValues has to come after it. Typing, chips, the switch and a chosen place first write into
 * currentValues and then call notifyDetailsChanged, which compares that set with previousValues.
 * defaultValues is a separate set, used for the revert and for hasChangesFromDefaults.
 */
#include "split/edit/EditDetailsViewController.h"

#include "core/Records/Kasel+Metadata.h"
#include "core/Strings/LocalizedText.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/uikit/Lists/UINib.h"
#include "platform/uikit/Tags/TagInputField.h"
#include "split/edit/Cells/EditDetailsTableViewCell.h"
#include "split/edit/Cells/EditTextFieldTableViewCell.h"
#include "split/edit/EditLocationSearch.h"

namespace Kasels {

using namespace UIKit;

namespace {

const char* const storeLocationKey = "storeLocation";

// The value sets hold only strings, so the flag is kept as a word. locationSwitchChanged has to
// write the same two words, or an unchanged switch would compare as changed.
std::string storeLocationText(const Kasel& record)
{
    return record.storeLocation() ? "enabled" : "disabled";
}

std::string valueOrEmpty(
    const std::optional<EditDetailsViewController::Values>& values, const std::string& key)
{
    // A missing set and a missing key both read as empty text, so this cannot tell an absent entry
    // from an emptied one.
    if (!values)
        return {};
    auto found = values->find(key);
    return found == values->end() ? std::string() : found->second;
}

} // namespace

std::shared_ptr<EditDetailsViewController> EditDetailsViewController::create()
{
    return std::shared_ptr<EditDetailsViewController>(new EditDetailsViewController());
}

void EditDetailsViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    if (tableView) {
        tableView->registerNib(UINib::create("EditTextFieldTableViewCell"), "TextField");
        tableView->registerNib(UINib::create("EditTagsTableViewCell"), "TagsField");
        tableView->registerNib(UINib::create("EditDetailsTableViewCell"), "Details");
        tableView->registerNib(UINib::create("EditLocationTableViewCell"), "LocationField");
        tableView->setBackgroundColor(UIColor::clear());
    }
    // A row's index here becomes its field's tag, and the edit handlers use that tag to find the
    // key again. The details row has no key, so no text is stored for it.
    data = {
        { localizedText("add_title"), EditOptionType::textField, "title" },
        { localizedText("add_description"), EditOptionType::textField, "body" },
        { localizedText("add_keywords"), EditOptionType::tags, "keywords" },
        { localizedText("add_location"), EditOptionType::location, "locationString" },
        { std::nullopt, EditOptionType::details, std::nullopt },
    };
    previousValues = Values {};
    currentValues = Values {};
}

// Both sets hold the store-location flag, so the changed mark compares like with like and a
// cancel brings the switch back as well.
void EditDetailsViewController::loadValues()
{
    if (!kasel)
        return;
    takeRecordTexts(previousValues, *kasel, data);
    takeRecordTexts(currentValues, *kasel, data);
    // No row in data carries the store-location key, so the flag is added separately after the
    // texts.
    for (auto* values : { &previousValues, &currentValues }) {
        if (*values)
            (**values)[storeLocationKey] = storeLocationText(*kasel);
    }
}

void EditDetailsViewController::loadDefaultValues(const std::shared_ptr<Kasel>& record)
{
    // Defaults that already hold a place entry are kept, so a later call with another record does
    // not move the revert target.
    if ((defaultValues && defaultValues->contains("locationString")) || !record)
        return;
    defaultValues = recordTexts(*record, data);
    (*defaultValues)[storeLocationKey] = storeLocationText(*record);
}

void EditDetailsViewController::notifyDetailsChanged()
{
    // The comparison covers keys as well as texts. Typing a title back to its previous text makes
    // the sets equal again and reports false, while an empty entry differs from a missing one.
    if (detailsDidChangeCallback)
        detailsDidChangeCallback(currentValues != previousValues, currentValues.value_or(Values {}));
}

bool EditDetailsViewController::hasChangesFromDefaults() const
{
    auto entry
        = [](const std::optional<Values>& values, const std::string& key) -> std::optional<std::string> {
        // Returning no value for a missing key keeps it distinct from an empty text, so the two
        // count as a difference.
        if (!values || !values->contains(key))
            return std::nullopt;
        return values->at(key);
    };
    // The store-location flag is not in this list: moving only the switch makes
    // notifyDetailsChanged report a change but leaves this result false.
    for (auto key : { "locationString", "title", "body", "keywords" }) {
        if (entry(currentValues, key) != entry(defaultValues, key))
            return true;
    }
    return false;
}

void EditDetailsViewController::revertToDefaults()
{
    currentValues = defaultValues;
    // The cells read currentValues while they are filled, so the reload follows the assignment.
    if (tableView)
        tableView->reloadData();
    // A revert is announced as false with an empty set, whatever previousValues holds, unlike the
    // other edits, which send the current values.
    if (detailsDidChangeCallback)
        detailsDidChangeCallback(false, {});
}

std::shared_ptr<UITableViewCell> EditDetailsViewController::detailsCell(
    UITableView& table, const IndexPath& path)
{
    auto& row = data.at(std::size_t(path.row()));
    auto self = std::static_pointer_cast<EditDetailsViewController>(shared_from_this());
    switch (row.type) {
    case EditOptionType::textField: {
        auto dequeued = table.dequeueReusableCell("TextField", path);
        auto cell = std::dynamic_pointer_cast<EditTextFieldTableViewCell>(dequeued);
        if (!cell)
            return dequeued;
        // The last of the five rows is the details row, index 4, so the text rows at 0 and 1 both
        // show next.
        auto returnKey = path.row() == int(data.size()) - 1 ? UIReturnKeyType::done : UIReturnKeyType::next;
        cell->fill(self, &EditDetailsViewController::textFieldDidChange, path.row(),
            row.key ? valueOrEmpty(currentValues, *row.key) : std::string(), returnKey, row.label);
        return cell;
    }
    case EditOptionType::tags: {
        auto dequeued = table.dequeueReusableCell("TagsField", path);
        auto cell = std::dynamic_pointer_cast<EditTagsTableViewCell>(dequeued);
        if (!cell)
            return dequeued;
        cell->delegate = self;
        auto& field = *cell->tagsField;
        field.textDelegate = self;
        // The tag goes on the tag field itself, where rowAndText and tagsDidChange read the row.
        field.tag = path.row();
        // Refilling the chips is not an edit.
        m_fillingTagsRow = true;
        // A removal reported to tagsDidChange would write the shrinking list over the keywords
        // before they are read below; the flag set above prevents that.
        field.removeTags();
        auto keywords = row.key ? valueOrEmpty(currentValues, *row.key) : std::string();
        if (!keywords.empty())
            field.addTags(splitKeywords(keywords));
        m_fillingTagsRow = false;
        field.setPlaceholder(row.label.value_or(""));
        return cell;
    }
    case EditOptionType::location: {
        auto dequeued = table.dequeueReusableCell("LocationField", path);
        // Without a record the row is returned as it was dequeued, with neither delegate nor
        // content set.
        if (auto cell = std::dynamic_pointer_cast<EditLocationTableViewCell>(dequeued); cell && kasel) {
            cell->delegate = self;
            fillLocationRow(*cell, currentValues, *kasel);
        }
        return dequeued;
    }
    case EditOptionType::details: {
        auto dequeued = table.dequeueReusableCell("Details", path);
        auto cell = std::dynamic_pointer_cast<EditDetailsTableViewCell>(dequeued);
        if (cell && kasel) {
            cell->fill(*kasel);
        }
        return dequeued;
    }
    default:
        return table.dequeueReusableCell("TextField", path);
    }
}


// A row may grow while the table is still asking for its cell (the location row opens its map as it
// is filled); the table measures its rows again on the next turn, once that cell is in place.
void EditDetailsViewController::relayoutRows()
{
    // A weak reference keeps the queued block from extending the table's life; if the table is
    // gone by then, nothing happens.
    std::weak_ptr<UITableView> weakTable = tableView;
    Foundation::DispatchQueue::main().async([weakTable] {
        if (auto table = weakTable.lock()) {
            // An empty update pair makes the table ask for row heights again without reloading
            // cells, so a field being edited keeps its focus.
            table->beginUpdates();
            table->endUpdates();
        }
    });
}

std::pair<int, std::string> EditDetailsViewController::rowAndText(UITextField& input) const
{
    // The input inside a tag field does not carry the row number, so the owning field supplies it,
    // with all its chips joined into one text.
    if (auto tags = TagInputField::owning(input))
        return { tags->tag, joinedKeywords(tags->tags()) };
    return { input.tag, input.text() };
}

void EditDetailsViewController::textFieldDidChange(UITextField& field)
{
    if (data.empty() || field.tag < 0 || field.tag >= int(data.size()))
        return;
    if (auto& key = data[std::size_t(field.tag)].key; key && currentValues)
        (*currentValues)[*key] = field.text();
    notifyDetailsChanged();
}

void EditDetailsViewController::textFieldDidEndEditing(UITextField& input)
{
    // Going through rowAndText lets this serve the keywords row too, whose entry is the joined
    // chips and not the input's own text.
    auto [row, text] = rowAndText(input);
    if (data.empty() || row < 0 || row >= int(data.size()))
        return;
    if (auto& key = data[std::size_t(row)].key; key && currentValues)
        (*currentValues)[*key] = text;
    notifyDetailsChanged();
}

bool EditDetailsViewController::textFieldShouldReturn(UITextField& input)
{
    int row = rowAndText(input).first;
    int next = row + 1;
    if (next < int(data.size())) {
        // From the title, row 0, the focus moves to the description, row 1. A next row of another
        // kind fails the cast and leaves the focus where it is.
        auto cell = tableView ? tableView->cellForRow(IndexPath(next, 0)) : nullptr;
        if (auto textCell = std::dynamic_pointer_cast<EditTextFieldTableViewCell>(cell))
            textCell->textField->becomeFirstResponder();
    } else {
        input.resignFirstResponder();
    }
    return true;
}

void EditDetailsViewController::openLocationView(EditLocationTableViewCell& cell)
{
    // The search takes a shared pointer while the delegate call passes a reference, so sharedView
    // supplies the owning pointer.
    showLocationSearch(std::static_pointer_cast<EditLocationTableViewCell>(cell.sharedView()));
}

void EditDetailsViewController::showLocationSearch(const std::shared_ptr<EditLocationTableViewCell>& cell)
{
    std::optional<std::string> initialText;
    // Without an entry initialText stays unset, which is different from passing an empty text.
    if (currentValues && currentValues->contains("locationString"))
        initialText = currentValues->at("locationString");
    // The search may answer after this controller is gone, so the callback holds it weakly and
    // checks it before storing the place.
    std::weak_ptr<EditDetailsViewController> weakSelf
        = std::static_pointer_cast<EditDetailsViewController>(shared_from_this());
    // The qualifier selects the free function; inside this class the plain name would find the
    // member of the same name.
    Kasels::showLocationSearch(*this, initialText, cell,
        [weakSelf](const Location::CLLocation& place, const std::optional<std::string>& addressText) {
            auto self = weakSelf.lock();
            if (!self || !self->currentValues)
                return;
            storePlace(*self->currentValues, place, addressText);
            self->notifyDetailsChanged();
        });
}

// A chip added or removed (with its ×, while the tag input is not being edited) is an edit of its
// own: waiting for the editing to end would lose it.
void EditDetailsViewController::tagsDidChange(EditTagsTableViewCell& cell)
{
    // Chips put in by detailsCell while it refills the row are not edits and stop here.
    if (m_fillingTagsRow || data.empty() || !currentValues)
        return;
    auto row = cell.tagsField->tag;
    if (row < 0 || row >= int(data.size()))
        return;
    // The whole list is written anew each time, so adding and removing a chip need no separate
    // handling.
    if (auto& key = data[std::size_t(row)].key)
        (*currentValues)[*key] = joinedKeywords(cell.tagsField->tags());
    notifyDetailsChanged();
}

void EditDetailsViewController::locationSwitchChanged(EditLocationTableViewCell&, bool isOn)
{
    // Switching off and on again restores the earlier word, so with no other edits the sets match
    // and the change mark clears.
    if (currentValues)
        (*currentValues)[storeLocationKey] = isOn ? "enabled" : "disabled";
    notifyDetailsChanged();
}

} // namespace Kasels
