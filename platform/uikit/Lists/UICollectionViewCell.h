#pragma once

// One item of a collection view: a content view for what the item shows, optional backgrounds, and
// the selected and highlighted states the collection view sets through overridable setters.
#include "platform/uikit/Lists/UICollectionReusableView.h"

namespace UIKit {

class UICollectionViewCell : public UICollectionReusableView {
public:
    static std::shared_ptr<UICollectionViewCell> create(const CGRect& frame = {});

    const std::shared_ptr<UIView>& contentView() const { return m_contentView; }
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView>);
    // Shown instead of the background while the cell is selected or highlighted.
    const std::shared_ptr<UIView>& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(std::shared_ptr<UIView>);

    bool isSelected() const { return m_selected; }
    // The collection view calls these; subclasses override them to restyle, calling the base.
    virtual void setSelected(bool);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool);

    // Resets the highlighted and selected states; subclasses add their own, calling the base.
    void prepareForReuse() override;
    void layoutSubviews() override;

protected:
    explicit UICollectionViewCell(const CGRect& frame);

private:
    void updateBackgrounds();

    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_selectedBackgroundView;
    bool m_selected { false };
    bool m_highlighted { false };
};

} // namespace UIKit
