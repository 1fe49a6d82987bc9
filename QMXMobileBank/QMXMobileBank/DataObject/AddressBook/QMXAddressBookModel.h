#pragma once

#include "kit/core/WeakPtr.h"
#include "kit/services/ContactsSource.h"
#include "kit/services/PeoplePickerController.h"

#include <QString>

#include <functional>
#include <vector>

namespace kit::ui {
class ViewController;
}

// The contact picker of the pages that ask for a mobile number: the people
// picker over the address book, phone numbers only; a pick hands the
// contact's name and the cleaned number to the last caller's callback, 0.2 s
// later. One instance for the process.
class QMXAddressBookModel {
public:
    using Contact = kit::services::ContactsSource::Contact;
    using Phone = kit::services::ContactsSource::Phone;
    using Completion = std::function<void(const QString& name, const QString& number)>;

    static constexpr double kCallbackDelay = 0.2;

    static QMXAddressBookModel& sharedModel();
    // Shows the picker from the window's root screen (`controller` is only kept).
    static void showInController(kit::ui::ViewController* controller, Completion completion);

    kit::ui::ViewController* targetViewController() const { return targetViewController_.get(); }
    kit::services::PeoplePickerController* pickerView() const { return pickerView_.get(); }

    // The picker's delegate operations.
    void peoplePickerNavigationControllerDidCancel();
    // A contact picked with one tap (fewer than two numbers).
    void peoplePickerNavigationControllerDidSelectPerson(const Contact& person);
    // One of a contact's numbers picked.
    void peoplePickerNavigationControllerDidSelectPerson(const Contact& person, int identifier);

    // The number at `index`, without "+86", blanks, "-" and ")", trimmed to
    // its digits at both ends; "" when there is none.
    static QString getPhoneNumberWithPhones(const std::vector<Phone>& phones, int index);
    // Last name directly followed by first name.
    static QString getNameWithPerson(const Contact& person);

private:
    QMXAddressBookModel() = default;
    void picked(const QString& name, const QString& number);
    void dismissPicker();

    kit::core::WeakPtr<kit::ui::ViewController> targetViewController_;
    Completion completionBlock_;
    kit::core::WeakPtr<kit::services::PeoplePickerController> pickerView_;
    kit::core::WeakPtrFactory<QMXAddressBookModel> weakFactory_{this};
};
