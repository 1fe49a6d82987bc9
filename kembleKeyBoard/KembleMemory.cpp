/*
 * Keeps the three remembered values in one function-local static, built on first use, that the
 * accessors reach through memory().
 */
#include "kembleKeyBoard/KembleMemory.h"

namespace {

struct Memory {
    std::optional<QString> passkey;
    std::optional<QString> result;
    std::optional<QString> length;
};

Memory& memory()
{
    static Memory m;
    return m;
}

}  // namespace

std::optional<QString> KembleMemory::passkey() { return memory().passkey; }
void KembleMemory::setPasskey(const QString& mask) { memory().passkey = mask; }
// Leaves a set but empty optional, so passkey() still has a value; reset() is what brings back
// nullopt.
void KembleMemory::clearPasskey() { memory().passkey = QString(); }
std::optional<QString> KembleMemory::result() { return memory().result; }
std::optional<QString> KembleMemory::length() { return memory().length; }

void KembleMemory::setResult(const QString& result, const QString& length)
{
    memory().result = result;
    memory().length = length;
}

void KembleMemory::reset() { memory() = Memory(); }
