/*
 * Suggests places while the user types and resolves the chosen suggestion to a location. Each
 * accepted change of the text clears `results` and may query the completer, whose answer refills
 * them for the table. A tap then runs a local search, and the location of its first item goes to
 * `callback` together with the suggestion's text. isDismissing is set from the tap on and cleared
 * when the search brings no place; while set, it holds off text changes and further taps. Closing
 * the screen after a pick is left to the callback.
 */
#include "split/edit/EditLocationTableViewController.h"

#include "core/Strings/LocalizedText.h"
#include "platform/foundation/Console.h"
#include "platform/uikit/Controllers/UINavigationController.h"
#include "split/edit/EditLocationSearch.h"

namespace Kasels {

using namespace UIKit;

namespace {

const std::shared_ptr<UIColor>& barTintColor()
{
    static auto color = UIColor::create(0.039, 0.039, 0.039, 1);
    return color;
}

} // namespace

std::shared_ptr<EditLocationTableViewController> EditLocationTableViewController::create(
    std::shared_ptr<Location::PlaceDataSource> source)
{
    return std::shared_ptr<EditLocationTableViewController>(new EditLocationTableViewController(std::move(source)));
}

// Members are initialised in the order the class declares them, so searchCompleter has to be
// declared before m_source; the other way round it would be given a pointer already moved away.
EditLocationTableViewController::EditLocationTableViewController(std::shared_ptr<Location::PlaceDataSource> source)
    : searchCompleter(Location::MKLocalSearchCompleter::create(source))
    , loadingIndicator(UIActivityIndicatorView::create(UIActivityIndicatorView::Style::medium))
    , m_source(std::move(source))
{
}

void EditLocationTableViewController::viewDidLoad()
{
    // shared_from_this needs an object already owned by a shared_ptr, which create() sees to; it
    // cannot be used in the constructor.
    auto self = std::static_pointer_cast<EditLocationTableViewController>(shared_from_this());
    tableView = UITableView::create(view()->bounds());
    tableView->autoresizingMask = UIViewAutoresizing::flexibleWidth | UIViewAutoresizing::flexibleHeight;
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    view()->addSubview(tableView);

    navigationItem()->setTitle(localizedText("add_location"));
    searchCompleter->delegate = self;
    searchController = UISearchController::create();
    searchController->searchResultsUpdater = self;
    // The suggestions appear in this controller's own table, so it has to stay visible and open to
    // taps while the search is active.
    searchController->obscuresBackgroundDuringPresentation = false;
    searchController->hidesNavigationBarDuringPresentation = false;
    searchController->searchBar()->setPlaceholder(localizedText("search"));
    searchController->searchBar()->setBarStyle(UIBarStyle::black);
    navigationItem()->setSearchController(searchController);
    navigationItem()->hidesSearchBarWhenScrolling = false;
    if (initialLocation)
        searchController->searchBar()->setText(*initialLocation);
    navigationItem()->setRightBarButtonItem(UIBarButtonItem::createWithCustomView(loadingIndicator));
}

void EditLocationTableViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // The bar belongs to the navigation controller, so its look is set at each appearance and
    // skipped when the screen is shown without one.
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        auto bar = navigation->navigationBar();
        bar->setPrefersLargeTitles(false);
        bar->setTranslucent(false);
        bar->setTintColor(UIColor::create(1.0, 0.584, 0.0, 1));
        bar->setBarTintColor(barTintColor());
        bar->setBackgroundColor(barTintColor());
        TextAttributes title;
        title.foregroundColor = UIColor::white();
        bar->setTitleTextAttributes(title);
    }
    auto self = std::static_pointer_cast<EditLocationTableViewController>(shared_from_this());
    navigationItem()->setLeftBarButtonItem(UIBarButtonItem::create(
        localizedText("back"), UIBarButtonItem::Style::plain, self, &EditLocationTableViewController::back));
    tableView->setBackgroundColor(barTintColor());
}

// The user came to type a place: the search field takes the keyboard, so nothing typed goes on into
// a field of the screen underneath that is no longer seen.
void EditLocationTableViewController::viewDidAppear(bool animated)
{
    UIViewController::viewDidAppear(animated);
    if (searchController && !isDismissing)
        searchController->searchBar()->searchTextField()->becomeFirstResponder();
}

void EditLocationTableViewController::back()
{
    // Leaves without calling `callback`, so the host's row and values stay as they were.
    if (auto navigation = navigationController())
        navigation->dismiss(true);
    else
        dismiss(true);
}

// MARK: Suggestions

void EditLocationTableViewController::updateSearchResultsForSearchController(UISearchController& controller)
{
    if (isDismissing)
        return;
    // Suggestions for the previous text go at once, so they cannot be tapped while the new query
    // runs. `results` and the table have to change together, because cellForRowAt indexes
    // `results` without a check.
    results.clear();
    tableView->reloadData();
    const std::string& text = controller.searchBar()->text();
    if (isSearchableText(text)) {
        searchCompleter->setQueryFragment(text);
        loadingIndicator->startAnimating();
    } else {
        loadingIndicator->stopAnimating();
    }
}

void EditLocationTableViewController::completerDidUpdateResults(
    const std::shared_ptr<Location::MKLocalSearchCompleter>& completer)
{
    loadingIndicator->stopAnimating();
    // An answer that arrives after the text was cut below two characters belongs to no query any more.
    if (!searchController || !isSearchableText(searchController->searchBar()->text()))
        return;
    results = completer->results();
    tableView->reloadData();
}

void EditLocationTableViewController::didFailWithError(
    const std::shared_ptr<Location::MKLocalSearchCompleter>&, const Foundation::Error& error)
{
    // The list stays as it is after a failed query.
    Foundation::print(error.description());
    loadingIndicator->stopAnimating();
}

std::shared_ptr<UITableViewCell> EditLocationTableViewController::cellForRowAt(UITableView& table, const IndexPath& path)
{
    auto cell = table.dequeueReusableCell("Cell");
    if (!cell)
        cell = UITableViewCell::create(UITableViewCell::CellStyle::subtitle, "Cell");
    // Lets the table's dark background show through behind the white text.
    cell->setBackgroundColor(UIColor::clear());
    const auto& result = results[std::size_t(path.row())];
    cell->textLabel()->setText(result.title);
    cell->textLabel()->setTextColor(UIColor::white());
    cell->detailTextLabel()->setText(result.subtitle);
    cell->detailTextLabel()->setTextColor(UIColor::create(1, 0.6));
    return cell;
}

// MARK: Picking

void EditLocationTableViewController::didSelectRowAt(UITableView&, const IndexPath& path)
{
    startLocalSearch(std::size_t(path.row()));
}

void EditLocationTableViewController::startLocalSearch(std::size_t row)
{
    // Ignores a second tap while a pick is being resolved, and a row that the list no longer has.
    if (isDismissing || row >= results.size())
        return;
    // Set before the search is made inactive: should that report a text change,
    // updateSearchResultsForSearchController returns early and `results` still holds the row read
    // below.
    isDismissing = true;
    searchController->setActive(false);
    const auto& completion = results[row];
    // Title "Cafe" with subtitle "Main Street" gives "Cafe, Main Street"; with an empty subtitle
    // it is "Cafe", without a trailing comma. The text is a copy, as `results` may have changed by
    // the time the answer arrives.
    std::string addressText
        = completion.subtitle.empty() ? completion.title : completion.title + ", " + completion.subtitle;
    loadingIndicator->startAnimating();
    // Kept in a member so that the search object outlives this call.
    m_search = Location::MKLocalSearch::create(Location::MKLocalSearchRequest(completion), m_source);
    // This controller owns the search, so a strong pointer in its handler could keep both alive in
    // a cycle. With the weak one, an answer that comes after the controller is gone is dropped.
    std::weak_ptr<UIResponder> weak = shared_from_this();
    m_search->start([weak, addressText](const auto& response, const auto& error) {
        if (auto self = std::static_pointer_cast<EditLocationTableViewController>(weak.lock()))
            self->localSearchFinished(response, error, addressText);
    });
}

void EditLocationTableViewController::localSearchFinished(const std::optional<Location::MKLocalSearchResponse>& response,
    const std::optional<Foundation::Error>& error, const std::string& addressText)
{
    loadingIndicator->stopAnimating();
    if (error) {
        // Lets the user tap a suggestion or change the text again after the failure.
        isDismissing = false;
        Foundation::print(error->description());
        return;
    }
    // Further map items are not looked at: if the first has no location, the search counts as
    // having found nothing.
    if (response && !response->mapItems.empty() && response->mapItems.front().placemark.location) {
        // isDismissing stays set here, so no second pick can start while the screen is closing.
        // The address is the suggestion's text the user tapped, not one taken from the map item.
        if (callback)
            callback(*this, response->mapItems.front().placemark.location, addressText);
        return;
    }
    // No error but no usable place either: the screen stays open and takes picks again.
    isDismissing = false;
}

} // namespace Kasels
