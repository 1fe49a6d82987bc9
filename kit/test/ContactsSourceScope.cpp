/*
 * Swaps the shared contact source for one that reads the scope's own list at each call, then
 * clears it on destruction.
 */
#include "kit/test/ContactsSourceScope.h"

#include <memory>

namespace kit::test {

namespace {
class ScopedContactsSource final : public kit::services::ContactsSource {
public:
    explicit ScopedContactsSource(const ContactsSourceScope& scope) : scope_(scope) {}
    std::vector<Contact> contacts() const override { return scope_.contacts; }

private:
    const ContactsSourceScope& scope_;
};
}  // namespace

ContactsSourceScope::ContactsSourceScope(std::vector<kit::services::ContactsSource::Contact> initial)
    : contacts(std::move(initial))
{
    kit::services::ContactsSource::setShared(std::make_unique<ScopedContactsSource>(*this));
}

ContactsSourceScope::~ContactsSourceScope()
{
    // The body runs before `contacts` is destroyed, so the source referring to it is withdrawn
    // first.
    kit::services::ContactsSource::setShared(nullptr);
}

}  // namespace kit::test
