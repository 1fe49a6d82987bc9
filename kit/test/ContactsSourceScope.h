#pragma once

#include "kit/services/ContactsSource.h"

#include <vector>

namespace kit::test {

// Test fixture member: the shared address book holds the given contacts
// while the scope lives; `contacts` may be changed at any time.
class ContactsSourceScope {
public:
    explicit ContactsSourceScope(std::vector<kit::services::ContactsSource::Contact> initial = {});
    ~ContactsSourceScope();
    ContactsSourceScope(const ContactsSourceScope&) = delete;
    ContactsSourceScope& operator=(const ContactsSourceScope&) = delete;

    std::vector<kit::services::ContactsSource::Contact> contacts;
};

}  // namespace kit::test
