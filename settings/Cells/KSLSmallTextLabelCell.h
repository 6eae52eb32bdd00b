#pragma once

// A notification-preferences row of small grey text, built in code.
#include "platform/uikit/Lists/UITableViewCell.h"

namespace Kasels {

class KSLSmallTextLabelCell : public UIKit::UITableViewCell {
public:
    static std::shared_ptr<KSLSmallTextLabelCell> create(CellStyle, const std::string& reuseIdentifier);

    // Made on first use.
    std::shared_ptr<UIKit::UILabel> smallTextLabel();

protected:
    KSLSmallTextLabelCell(CellStyle, const std::string& reuseIdentifier);

private:
    std::shared_ptr<UIKit::UILabel> m_smallTextLabel;
};

} // namespace Kasels
