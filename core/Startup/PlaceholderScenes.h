#pragma once

// A stand-in for the storyboard "Main" while the home screen is not written: it shows the
// application's name and the storyboard's name. Registered only where the storyboard has no initial
// scene of its own.
namespace Kasels {

void registerPlaceholderScenes();

} // namespace Kasels
