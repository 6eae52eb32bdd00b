#pragma once

// The location search: the search bar in the navigation item suggests places as the user types
// (two characters or more); picking one looks it up and hands its location and address text to the
// host's callback. The host dismisses the search. Main thread only.
#include "platform/location/MKLocalSearch.h"
#include "platform/location/MKLocalSearchCompleter.h"
#include "platform/uikit/Controllers/UISearchController.h"
#include "platform/uikit/Controllers/UIViewController.h"
#include "platform/uikit/Lists/UITableView.h"
#include "platform/uikit/UIActivityIndicatorView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kasels {

class EditLocationTableViewController : public UIKit::UIViewController,
                                        public UIKit::UISearchResultsUpdating,
                                        public Location::MKLocalSearchCompleterDelegate,
                                        public UIKit::UITableViewDataSource,
                                        public UIKit::UITableViewDelegate {
public:
    using Callback = std::function<void(EditLocationTableViewController&,
        const std::optional<Location::CLLocation>&, const std::optional<std::string>& addressText)>;

    // Without a source the completer and the search ask the shared gazetteer.
    static std::shared_ptr<EditLocationTableViewController> create(
        std::shared_ptr<Location::PlaceDataSource> source = nullptr);

    std::shared_ptr<UIKit::UISearchController> searchController;
    std::vector<Location::MKLocalSearchCompletion> results;
    std::optional<std::string> initialLocation;
    Callback callback;
    std::shared_ptr<Location::MKLocalSearchCompleter> searchCompleter;
    std::shared_ptr<UIKit::UIActivityIndicatorView> loadingIndicator;
    bool isDismissing { false };
    std::shared_ptr<UIKit::UITableView> tableView;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void back();

    void updateSearchResultsForSearchController(UIKit::UISearchController&) override;
    void completerDidUpdateResults(const std::shared_ptr<Location::MKLocalSearchCompleter>&) override;
    void didFailWithError(const std::shared_ptr<Location::MKLocalSearchCompleter>&, const Foundation::Error&) override;

    int numberOfRowsInSection(UIKit::UITableView&, int) override { return int(results.size()); }
    std::shared_ptr<UIKit::UITableViewCell> cellForRowAt(UIKit::UITableView&, const UIKit::IndexPath&) override;
    void didSelectRowAt(UIKit::UITableView&, const UIKit::IndexPath&) override;
    void startLocalSearch(std::size_t row);

protected:
    explicit EditLocationTableViewController(std::shared_ptr<Location::PlaceDataSource> source);

private:
    void localSearchFinished(const std::optional<Location::MKLocalSearchResponse>&,
        const std::optional<Foundation::Error>&, const std::string& addressText);

    std::shared_ptr<Location::PlaceDataSource> m_source;
    std::shared_ptr<Location::MKLocalSearch> m_search;
};

} // namespace Kasels
