/*
 * Formats an index path as text, section first, with the stream operator reusing the string form.
 */
#include "platform/uikit/Lists/IndexPath.h"

#include <ostream>

namespace UIKit {

std::string toString(const IndexPath& indexPath)
{
    return "[" + std::to_string(indexPath.section()) + ", " + std::to_string(indexPath.item()) + "]";
}

std::ostream& operator<<(std::ostream& out, const IndexPath& indexPath)
{
    return out << toString(indexPath);
}

} // namespace UIKit
