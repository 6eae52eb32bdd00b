/*
 * Keeps one current-transaction pointer per thread: a Scope sets it while it lives, and request
 * code reads it. A Scope restores the pointer it replaced, so nested scopes must end in reverse
 * order, on the thread that opened them, and the transaction must outlive its Scope.
 */
#include "platform/photos/ChangeTransaction.h"

#include "platform/foundation/Console.h"
#include "platform/foundation/UUID.h"

namespace Photos {

namespace {
thread_local ChangeTransaction* currentTransaction = nullptr;
}

ChangeTransaction* ChangeTransaction::current()
{
    return currentTransaction;
}

ChangeTransaction* ChangeTransaction::currentOrComplain(const char* what)
{
    if (!currentTransaction)
        Foundation::print(
            std::string("Photos: ") + what + " can only be made inside a photo library change block");
    return currentTransaction;
}

ChangeTransaction::Scope::Scope(ChangeTransaction& transaction)
    : m_previous(currentTransaction)
{
    currentTransaction = &transaction;
}

ChangeTransaction::Scope::~Scope()
{
    currentTransaction = m_previous;
}

std::string makeAssetIdentifier()
{
    return Foundation::UUID().uuidString() + "/L0/001";
}

std::string makeAlbumIdentifier()
{
    return Foundation::UUID().uuidString() + "/L0/040";
}

} // namespace Photos
