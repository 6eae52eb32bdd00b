#pragma once

// Namespaces of the application's constants, kept empty: the screens' texts are the functions of
// LocalizedText.h and user-defaults keys are written where they are used.
namespace Kasels {

class KSLConstants { };

class KSLUserDefaults { };

} // namespace Kasels
