// Kasels: starts the platform and shows where the application keeps its files.
#include "platform/foundation/Console.h"
#include "platform/foundation/Sandbox.h"

int main()
{
    Foundation::print("Kasels sandbox: " + Foundation::Sandbox::home().string());
    Foundation::print("Photo library: " + Foundation::Sandbox::photoLibrary().string());
    return 0;
}
