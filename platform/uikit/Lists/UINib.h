#pragma once

// A nib: a named recipe for a small tree of views. Here nibs are code: each name maps to a factory
// that builds the top-level views and connects their outlets; instantiating runs the factory and then
// `awakeFromNib` on each top-level view. Table and collection views make cells from registered nibs.
#include "platform/uikit/UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace UIKit {

class UINib {
public:
    using Factory = std::function<std::vector<std::shared_ptr<UIView>>()>;

    // Makes `name` a nib (replacing an earlier factory of that name). Main thread only, like views.
    static void registerNib(const std::string& name, Factory);
    static bool hasNib(const std::string& name);
    // The nib of that name; null when no nib of that name is registered.
    static std::shared_ptr<UINib> create(const std::string& name);

    const std::string& name() const { return m_name; }
    // The top-level views, newly made and awake; empty when the factory made none.
    std::vector<std::shared_ptr<UIView>> instantiate() const;

    UINib(std::string name, Factory factory)
        : m_name(std::move(name))
        , m_factory(std::move(factory))
    { }

private:
    std::string m_name;
    Factory m_factory;
};

} // namespace UIKit
