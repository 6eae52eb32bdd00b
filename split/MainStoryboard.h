#pragma once

// The storyboard "Main": every scene of it is registered here.
namespace Kasels {

// Its initial scene stays the stand-in until the home screen exists.
void registerMainStoryboard();

} // namespace Kasels
