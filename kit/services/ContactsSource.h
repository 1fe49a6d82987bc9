#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace kit::services {

// The address book: the people the device knows, with their phone numbers.
// The shared source reads the vCard file named by the setting
// "contacts.vcardFile" (a relative name is under Documents); without one the
// book is empty.
class ContactsSource {
public:
    struct Phone {
        int identifier = 0;  // stable within its contact
        QString label;
        QString value;
    };
    struct Contact {
        QString firstName;
        QString lastName;
        std::vector<Phone> phones;
    };

    virtual ~ContactsSource() = default;
    virtual std::vector<Contact> contacts() const = 0;

    static ContactsSource& shared();
    // A null source goes back to the settings' file.
    static void setShared(std::unique_ptr<ContactsSource> source);
};

}  // namespace kit::services
