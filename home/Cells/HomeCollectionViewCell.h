#pragma once

// A row of the home list: one saved split's whole picture and title. Dragging the picture left
// uncovers a delete button that deletes the split's photos and then its records. The home list fills
// the row; the row owns only the swipe and the delete. The "Kasel" prototype of the home scene.
#include "core/Records/Kasel.h"
#include "platform/uikit/Gestures/UIGestureRecognizerDelegate.h"
#include "platform/uikit/Gestures/UIPanGestureRecognizer.h"
#include "platform/uikit/Lists/UITableViewCell.h"
#include "platform/uikit/UIButton.h"

#include <cstdint>
#include <optional>

namespace Kasels {

class HomeCollectionViewCell : public UIKit::UITableViewCell, public UIKit::UIGestureRecognizerDelegate {
public:
    static constexpr const char* reuseIdentifier = "Kasel";
    // The row as its prototype lays it out, woken.
    static std::shared_ptr<HomeCollectionViewCell> create();

    static constexpr UIKit::CGFloat openOffset = -80;
    static constexpr UIKit::CGFloat velocityThreshold = 100;
    static constexpr double settleDuration = 0.2;
    // The picture's inset from either side of the row, and the row's height besides the picture.
    static constexpr UIKit::CGFloat pictureSideInset = 20;
    static constexpr UIKit::CGFloat fixedVerticalSpace = 16 + 10 + 18 + 16;

    std::shared_ptr<UIKit::UIButton> deleteKaselRowButton;
    std::shared_ptr<UIKit::UIImageView> kaselImageView;
    std::shared_ptr<UIKit::UILabel> titleLabel;
    UIKit::CGFloat lastTranslationX { 0 };
    // The number of the picture request whose result the row waits for: a result that carries
    // another number belongs to a split the row showed before and is dropped.
    std::optional<std::int32_t> currentImageRequestID;
    std::shared_ptr<Kasel> kasel;

    void awakeFromNib() override;
    // A reused row starts closed. It keeps its split and picture, so that a list reloaded with the
    // same split asks for nothing again.
    void prepareForReuse() override;
    // The row now shows another split: no picture until that split's arrives, none awaited before.
    void showKasel(const std::shared_ptr<Kasel>&);

    void panGestureAction(UIKit::UIPanGestureRecognizer&);
    bool gestureRecognizerShouldBegin(UIKit::UIGestureRecognizer&) override;
    void deleteKaselAction();

    // Shows the picture when `requestID` is the request the row still waits for.
    void showRequestedImage(std::int32_t requestID, std::shared_ptr<UIKit::UIImage>);

protected:
    using UITableViewCell::UITableViewCell;

private:
    void buildViews();
    void handleRowPan(UIKit::UIPanGestureRecognizer&);
    void deleteRowKasel();
    // Moves the picture by `x`; the delete button beneath it is there only while it is uncovered.
    void showOffset(UIKit::CGFloat x);

    bool m_deletionPending { false };
    bool m_dragging { false };
};

} // namespace Kasels
