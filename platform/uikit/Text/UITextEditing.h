#pragma once

// Small helpers shared by the text inputs: UTF-8 caret steps, and whether a resignation is being
// forced (`endEditing(true)`), which skips the delegates' should-end questions.
#include <cstddef>
#include <string>

namespace UIKit::TextEditing {

// The byte offset of the character before / after `offset`.
std::size_t previousCharacter(const std::string& text, std::size_t offset);
std::size_t nextCharacter(const std::string& text, std::size_t offset);
// The text without control characters (tabs and line breaks kept when `keepLineBreaks`).
std::string printable(const std::string& text, bool keepLineBreaks);

bool isForcingResignation();

class ForcedResignation {
public:
    ForcedResignation();
    ~ForcedResignation();
    ForcedResignation(const ForcedResignation&) = delete;
    ForcedResignation& operator=(const ForcedResignation&) = delete;

private:
    bool m_previous { false };
};

} // namespace UIKit::TextEditing
