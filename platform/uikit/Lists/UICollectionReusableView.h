#pragma once

// A view a collection view places from its layout and reuses: cells and supplementary views.
#include "platform/uikit/UIView.h"

#include <string>

namespace UIKit {

struct UICollectionViewLayoutAttributes;

class UICollectionReusableView : public UIView {
public:
    static std::shared_ptr<UICollectionReusableView> create(const CGRect& frame = {});

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    // Called when the collection view takes the view for another item.
    virtual void prepareForReuse() { }
    // The layout's placement for the view's item; the base sets frame, alpha and hidden state.
    virtual void apply(const UICollectionViewLayoutAttributes&);

    // The collection view's side.
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }

protected:
    explicit UICollectionReusableView(const CGRect& frame);

private:
    std::string m_reuseIdentifier;
};

} // namespace UIKit
