#pragma once

// The export-options page: the one format the application saves in, "original", with a check mark,
// and a fixed explanation. It offers no choice and stores nothing.
#include "platform/declarative/View.h"

namespace Kasels {

struct ExportOptionsView {
    Declarative::View body() const;
};

struct OptionsRow {
    Declarative::View body() const;
};

// For pages whose lists are backed by tables: table separators are off while the page is shown and
// single lines again once it has gone. No page applies it.
class ListSeparatorStyleNoneModifier : public Declarative::ViewModifier {
public:
    Declarative::View body(Declarative::View content) const override;
};

Declarative::View listSeparatorStyleNone(const Declarative::View&);

} // namespace Kasels
