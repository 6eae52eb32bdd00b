#pragma once

// A view subclass made only for a test, built as the platform's own views are: through `create`,
// always into a std::shared_ptr. The subclass writes `using TestView::TestView;` to take the frame.
#include "platform/uikit/UIView.h"

#include <memory>

template <class View, class Base = UIKit::UIView> class TestView : public Base {
public:
    static std::shared_ptr<View> create(const UIKit::CGRect& frame)
    {
        return std::shared_ptr<View>(new View(frame));
    }

protected:
    explicit TestView(const UIKit::CGRect& frame)
        : Base(frame)
    { }
};
