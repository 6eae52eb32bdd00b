#pragma once

// A reusable section header or footer of a table view: a content view and, made on first use, a
// text label. The table view makes one for a section title, or dequeues registered ones.
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <string>

namespace UIKit {

class UITableViewHeaderFooterView : public UIView {
public:
    static std::shared_ptr<UITableViewHeaderFooterView> create(const std::string& reuseIdentifier = "");

    const std::string& reuseIdentifier() const { return m_reuseIdentifier; }
    const std::shared_ptr<UIView>& contentView() const { return m_contentView; }
    std::shared_ptr<UILabel> textLabel();
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<UIView>);

    // Called when the table view takes the view for another section.
    virtual void prepareForReuse() { }

    void layoutSubviews() override;
    // The text label's height with its margins; without a label, the view's own height.
    CGSize sizeThatFits(CGSize) const override;

    // The table view's side.
    void setReuseIdentifier(std::string identifier) { m_reuseIdentifier = std::move(identifier); }
    // Grouped tables show smaller, secondary titles with more room above them.
    void setGroupedStyle(bool);

protected:
    explicit UITableViewHeaderFooterView(std::string reuseIdentifier);

private:
    std::string m_reuseIdentifier;
    std::shared_ptr<UIView> m_contentView;
    std::shared_ptr<UILabel> m_textLabel;
    std::shared_ptr<UIView> m_backgroundView;
    bool m_grouped { false };
};

} // namespace UIKit
