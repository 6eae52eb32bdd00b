#include "platform/foundation/BlockOperation.h"

namespace Foundation {

std::shared_ptr<BlockOperation> BlockOperation::create(std::function<void()> block)
{
    return std::shared_ptr<BlockOperation>(new BlockOperation(std::move(block)));
}

void BlockOperation::main()
{
    // Released as soon as it has run, so what it captured does not live as long as the operation.
    auto block = std::move(m_block);
    m_block = nullptr;
    if (block)
        block();
}

} // namespace Foundation
