#include "home/MainStoryboard.h"

#include "home/Intro/IntroStoryboard.h"

namespace Kasels {

void registerHomeScenes()
{
    registerIntroScenes();
}

} // namespace Kasels
