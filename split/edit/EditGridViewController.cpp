#include "split/edit/EditGridViewController.h"

namespace Kasels {

std::shared_ptr<EditGridViewController> EditGridViewController::create()
{
    return std::shared_ptr<EditGridViewController>(new EditGridViewController());
}

void EditGridViewController::selectCurrentGridType()
{
    // The list is built by the panel's own screen work; until it exists there is nothing to select.
}

void EditGridViewController::didSelectGridType(const std::shared_ptr<KaselGridType>& selected)
{
    type = selected;
    if (auto target = delegate.lock())
        target->gridTypeSelected(selected);
}

} // namespace Kasels
