#include "home/MainStoryboard.h"

namespace Kasels {

void registerHomeScenes()
{
}

} // namespace Kasels
