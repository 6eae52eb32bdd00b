#include "platform/uikit/Layout/LayoutVariable.h"

#include <atomic>

namespace UIKit {

namespace {

std::string nextAnonymousName()
{
    static std::atomic<unsigned long long> counter { 0 };
    return "v" + std::to_string(++counter);
}

} // namespace

LayoutVariable::LayoutVariable()
    : LayoutVariable(std::string {})
{ }

LayoutVariable::LayoutVariable(std::string name)
    : m_state(std::make_shared<State>())
{
    m_state->name = name.empty() ? nextAnonymousName() : std::move(name);
}

} // namespace UIKit
