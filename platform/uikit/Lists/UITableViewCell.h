#pragma once

// One row of a table view: a content view that holds what the row shows, the built-in labels and
// image of the standard styles (made on first use), an accessory at the trailing edge, a separator
// line, and the selected and highlighted states that the table view sets. Cells are reused: the table
// view hands a cell that left the screen to the next row, after `prepareForReuse`.
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <string>

namespace UIKit {

class UITableViewCell : public UIView {
public:
    enum class CellStyle {
        defaultStyle, // a text label, an optional image
        value1, // text on the leading side, detail text on the trailing side
        value2, // a short blue text before the detail text
        subtitle, // text with the detail text below it
    };
    enum class SelectionStyle {
        none,
        blue,
        gray,
        defaultStyle,
    };
    enum class AccessoryType {
        none,
        disclosureIndicator,
        detailDisclosureButton,
        checkmark,
        detailButton,
    };

    static std::shared_ptr<UITableViewCell> create(
        CellStyle = CellStyle::defaultStyle, const std::string& reuseIdentifier = "");

    CellStyle style() const { return m_style; }
    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    // Subviews of a cell's content go here, so that the accessory and editing controls have room.
    const std::shared_ptr<UIView>& contentView() const { return m_contentView; }
    // The standard style's views, made on first use. The detail text label exists only for the
    // value and subtitle styles.
    std::shared_ptr<UILabel> textLabel();
    std::shared_ptr<UILabel> detailTextLabel();
    std::shared_ptr<UIImageView> imageView();

    SelectionStyle selectionStyle { SelectionStyle::defaultStyle };
    AccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(AccessoryType);
    // A view shown in place of the accessory type's, when set.
    const std::shared_ptr<UIView>& accessoryView() const { return m_accessoryView; }
    void setAccessoryView(std::shared_ptr<UIView>);
    // Shown behind the content; the selected background while selected or highlighted.
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView>);
    std::shared_ptr<UIView> selectedBackgroundView();
    void setSelectedBackgroundView(std::shared_ptr<UIView>);
    // Where the separator line runs, from the cell's edges.
    UIEdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const UIEdgeInsets&);

    bool isSelected() const { return m_selected; }
    // The table view calls these; subclasses override them to restyle, calling the base.
    virtual void setSelected(bool selected, bool animated);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated);
    // Called when the table view takes the cell for another row; resets the states.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    // The standard style's height for the width (44 points at least); custom cells override it or
    // size through their constraints, else keep their height.
    CGSize sizeThatFits(CGSize) const override;

    // The table view's side.
    // The height the row needs at the cell width `width`: the content view's constraints (with the
    // accessory's room taken off the width) when it has any, else sizeThatFits.
    CGFloat fittingHeight(CGFloat width);
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    void setSeparatorHidden(bool);
    void setSeparatorColor(std::shared_ptr<UIColor>);

protected:
    UITableViewCell(CellStyle, std::string reuseIdentifier);

private:
    CGFloat accessoryWidth() const;
    void updateSelectionAppearance();
    void layoutStandardViews(const CGRect& content);

    CellStyle m_style { CellStyle::defaultStyle };
    std::string m_reuseIdentifier;
    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UILabel> m_textLabel;
    std::shared_ptr<UILabel> m_detailTextLabel;
    std::shared_ptr<UIImageView> m_imageView;
    AccessoryType m_accessoryType { AccessoryType::none };
    std::shared_ptr<UIView> m_accessoryView;
    std::shared_ptr<UIView> m_standardAccessory;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_selectedBackgroundView;
    std::shared_ptr<UIView> m_separator;
    UIEdgeInsets m_separatorInset { 0, 16, 0, 0 };
    bool m_separatorHidden { false };
    bool m_selected { false };
    bool m_highlighted { false };
};

} // namespace UIKit
