#pragma once

// The small marks a table cell draws for its accessory type: a chevron, a check mark, an info circle.
#include "platform/uikit/Lists/UITableViewCell.h"

namespace UIKit {

class UITableViewCellAccessory : public UIView {
public:
    static std::shared_ptr<UITableViewCellAccessory> create(UITableViewCell::AccessoryType);

    UITableViewCell::AccessoryType type() const { return m_type; }
    // The width of the area the accessory takes from the content view (its margins included).
    static CGFloat areaWidth(UITableViewCell::AccessoryType);
    void draw(CGRect) override;

private:
    explicit UITableViewCellAccessory(UITableViewCell::AccessoryType);

    UITableViewCell::AccessoryType m_type;
};

} // namespace UIKit
