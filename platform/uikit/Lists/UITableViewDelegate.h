#pragma once

// What a table view tells its delegate and asks it, besides the scroll view's messages. Every
// operation is optional; the defaults give the table view's own settings.
#include "platform/uikit/Lists/IndexPath.h"
#include "platform/uikit/Lists/UIScrollViewDelegate.h"

#include <memory>
#include <optional>

namespace UIKit {

class UITableView;
class UITableViewCell;
class UIView;

class UITableViewDelegate : public virtual UIScrollViewDelegate {
public:
    // Heights: a number of points, or UITableView::automaticDimension for a self-sizing row, header
    // or footer. The defaults are the table view's rowHeight, sectionHeaderHeight and so on.
    virtual CGFloat heightForRowAt(UITableView&, const IndexPath&);
    virtual CGFloat estimatedHeightForRowAt(UITableView&, const IndexPath&);
    virtual CGFloat heightForHeaderInSection(UITableView&, int section);
    virtual CGFloat estimatedHeightForHeaderInSection(UITableView&, int section);
    virtual CGFloat heightForFooterInSection(UITableView&, int section);
    virtual CGFloat estimatedHeightForFooterInSection(UITableView&, int section);
    virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, int section) { return nullptr; }
    virtual std::shared_ptr<UIView> viewForFooterInSection(UITableView&, int section) { return nullptr; }

    // Selection by touch (code that selects rows is not reported). Returning another index path
    // selects that row instead; none selects nothing.
    virtual bool shouldHighlightRowAt(UITableView&, const IndexPath&) { return true; }
    virtual std::optional<IndexPath> willSelectRowAt(UITableView&, const IndexPath& indexPath)
    {
        return indexPath;
    }
    virtual void didSelectRowAt(UITableView&, const IndexPath&) { }
    virtual std::optional<IndexPath> willDeselectRowAt(UITableView&, const IndexPath& indexPath)
    {
        return indexPath;
    }
    virtual void didDeselectRowAt(UITableView&, const IndexPath&) { }

    // A cell, header or footer about to be shown, or gone from the screen.
    virtual void willDisplay(UITableView&, UITableViewCell&, const IndexPath&) { }
    virtual void didEndDisplaying(UITableView&, UITableViewCell&, const IndexPath&) { }
    virtual void willDisplayHeaderView(UITableView&, UIView&, int section) { }
    virtual void willDisplayFooterView(UITableView&, UIView&, int section) { }
};

} // namespace UIKit
