#pragma once

// One unknown of the layout solver, such as a view's left edge. A small handle: copies share the same
// variable, and equality is identity, so variables can key maps and sit in expressions by value.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace UIKit {

class LayoutVariable {
public:
    // Unnamed variables are numbered ("v1", "v2"...) so that conflict reports stay readable.
    LayoutVariable();
    explicit LayoutVariable(std::string name);
    // Named "owner.part" when the name is first read: a screen has hundreds of unknowns, and only
    // conflict reports read their names.
    LayoutVariable(std::shared_ptr<const std::string> owner, const char* part);

    const std::string& name() const;
    // The value the solver last wrote with updateVariables(); 0 before that.
    double value() const { return m_state->value; }

    bool operator==(const LayoutVariable& other) const { return m_state == other.m_state; }
    size_t hash() const { return std::hash<const void*> {}(m_state.get()); }

private:
    friend class LayoutSolver;
    void setValue(double value) const { m_state->value = value; }

    struct State {
        std::string name;
        std::shared_ptr<const std::string> owner;
        const char* part { nullptr };
        double value { 0 };
    };
    std::shared_ptr<State> m_state;
};

} // namespace UIKit

template <> struct std::hash<UIKit::LayoutVariable> {
    size_t operator()(const UIKit::LayoutVariable& variable) const { return variable.hash(); }
};
