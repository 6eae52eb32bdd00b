/*
 * Wraps a closure as an Operation: create() stores it, and main() moves it out before calling it,
 * so a second run does nothing.
 */
#pragma once

// An operation that runs one closure.
#include "platform/foundation/Operation.h"

#include <functional>
#include <memory>

namespace Foundation {

class BlockOperation : public Operation {
public:
    static std::shared_ptr<BlockOperation> create(std::function<void()> block);

    void main() override;

private:
    explicit BlockOperation(std::function<void()> block)
        : m_block(std::move(block))
    { }

    std::function<void()> m_block;
};

} // namespace Foundation
