#pragma once

// The keyboard's notifications. There is no keyboard on the screen of the desktop, but a text input
// that becomes first responder still announces one at the bottom of the window, so that screens
// which make room for it behave as they do on a phone.
#include "platform/uikit/UIGeometry.h"

namespace UIKit {

inline constexpr const char* UIKeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr const char* UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr const char* UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr const char* UIKeyboardDidHideNotification = "UIKeyboardDidHideNotification";

// userInfo keys: frames are CGRect values in screen space, the duration a double, the curve an int.
inline constexpr const char* UIKeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr const char* UIKeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr const char* UIKeyboardAnimationDurationUserInfoKey
    = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr const char* UIKeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";
inline constexpr const char* UIKeyboardIsLocalUserInfoKey = "UIKeyboardIsLocalUserInfoKey";

// The height a phone keyboard of this screen size takes.
inline constexpr CGFloat UIKeyboardHeight = 291;
inline constexpr double UIKeyboardAnimationDuration = 0.25;

enum class UIKeyboardType {
    defaultType,
    asciiCapable,
    numbersAndPunctuation,
    URL,
    numberPad,
    phonePad,
    namePhonePad,
    emailAddress,
    decimalPad,
    twitter,
    webSearch,
};

enum class UIReturnKeyType {
    defaultKey,
    go,
    google,
    join,
    next,
    route,
    search,
    send,
    yahoo,
    done,
    emergencyCall,
    continueKey,
};

enum class UIKeyboardAppearance {
    defaultAppearance,
    dark,
    light,
};

enum class UITextAutocapitalizationType {
    none,
    words,
    sentences,
    allCharacters,
};

enum class UITextAutocorrectionType {
    defaultType,
    no,
    yes,
};

} // namespace UIKit
