#pragma once

// The selection of a table or collection view and the highlight under a finger: which index paths
// are selected (in the order they were), and the rules a tap and code follow to change them. The
// list answers for its delegate and shows the changes on its cells.
#include "platform/uikit/Lists/IndexPath.h"

#include <optional>
#include <vector>

namespace UIKit {

class ListBatchUpdate;

class ListSelection {
public:
    // What the list does for its selection.
    class Host {
    public:
        virtual ~Host() = default;
        virtual bool shouldHighlight(const IndexPath&) = 0;
        // The index path to select instead, or none to select nothing.
        virtual std::optional<IndexPath> willSelect(const IndexPath&) = 0;
        // The same for deselecting; `forOther` when it goes because a tap selected another one.
        virtual std::optional<IndexPath> willDeselect(const IndexPath&, bool forOther) = 0;
        virtual void didSelect(const IndexPath&) = 0;
        virtual void didDeselect(const IndexPath&) = 0;
        virtual bool isSelectable(const IndexPath&) = 0;
        // Shows the state on the index path's cell, when it has one.
        virtual void showSelected(const IndexPath&, bool selected, bool animated) = 0;
        virtual void showHighlighted(const IndexPath&, bool highlighted) = 0;
    };

    explicit ListSelection(Host& host)
        : m_host(host)
    { }

    const std::vector<IndexPath>& indexPaths() const { return m_selected; }
    bool contains(const IndexPath&) const;

    // A touch went down at an index path (none between items): highlights it when allowed.
    void touchBegan(std::optional<IndexPath>, bool enabled);
    // The touch ended as a tap at an index path: selects, or deselects a selected one when several
    // may be, asking the list's delegate on the way.
    void tapped(std::optional<IndexPath>, bool enabled, bool multiple);
    void clearHighlight();
    // A cell that leaves the screen takes no highlight with it.
    void forgetHighlight(const IndexPath&);

    // Selection by code, which the delegate does not hear of; none clears it.
    void select(std::optional<IndexPath>, bool multiple, bool animated);
    void deselect(const IndexPath&, bool animated);
    // Forgets everything, without showing it (the cells are going).
    void reset();
    // Follows the items through a batch; deleted and reloaded ones are no longer selected.
    void carry(const ListBatchUpdate&);

private:
    Host& m_host;
    std::vector<IndexPath> m_selected;
    std::optional<IndexPath> m_highlighted;
};

} // namespace UIKit
