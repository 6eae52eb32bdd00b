#pragma once

// Stand-ins for the storyboards "Main" and "Intro" while their screens are not written: each shows
// the application's name and the storyboard's name. Registered only where the storyboard has no initial
// scene of its own.
namespace Kasels {

void registerPlaceholderScenes();

} // namespace Kasels
