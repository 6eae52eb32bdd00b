/*
 * Settles a variable's name in the state its copies share, either at construction or on the first
 * read.
 */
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

LayoutVariable::LayoutVariable(std::shared_ptr<const std::string> owner, const char* part)
    : m_state(std::make_shared<State>())
{
    // Only the pointer to part is kept, so its text must outlive the first name() call.
    m_state->owner = std::move(owner);
    m_state->part = part;
}

const std::string& LayoutVariable::name() const
{
    // A set owner means the name is still unbuilt; resetting it makes later calls return the
    // stored string.
    if (m_state->owner) {
        m_state->name = *m_state->owner + "." + m_state->part;
        m_state->owner.reset();
    }
    return m_state->name;
}

} // namespace UIKit
