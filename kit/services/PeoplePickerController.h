#pragma once

#include "kit/core/Subscription.h"
#include "kit/core/WeakPtr.h"
#include "kit/services/ContactsSource.h"
#include "kit/ui/ViewController.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace kit::ui {
class ScrollView;
}

namespace kit::services {

// The people picker over a contacts source, showing phone numbers only. A
// tapped contact opens its list of numbers, unless it has fewer numbers than
// the direct-pick bound: then the contact itself is picked with that tap. The
// owner dismisses the picker after a pick or a cancel. The caller gives every
// text shown.
class PeoplePickerController : public kit::ui::ViewController {
public:
    using Contact = ContactsSource::Contact;

    struct Texts {
        QString title;
        QString cancel;
        QString back;  // from a contact's numbers to the list
    };

    using ContactHandler = std::function<void(const Contact& contact)>;
    using PhoneHandler = std::function<void(const Contact& contact, int identifier)>;
    using CancelHandler = std::function<void()>;

    static constexpr double kRowHeight = 44;

    PeoplePickerController(std::vector<Contact> contacts, Texts texts);
    ~PeoplePickerController() override;
    QString className() const override { return QStringLiteral("ABPeoplePickerNavigationController"); }

    // Contacts with fewer numbers than this are picked with one tap; 0: never.
    void setDirectPickBelow(int numbers) { directPickBelow_ = numbers; }
    int directPickBelow() const { return directPickBelow_; }
    void setContactHandler(ContactHandler h) { onContact_ = std::move(h); }
    void setPhoneHandler(PhoneHandler h) { onPhone_ = std::move(h); }
    void setCancelHandler(CancelHandler h) { onCancel_ = std::move(h); }

    // "Last First", as a list shows a name.
    static QString displayName(const Contact& contact);

    kit::core::WeakPtr<PeoplePickerController> weakPicker() { return weakFactory_.getWeakPtr(); }

    void viewDidLoad() override;

    const std::vector<Contact>& contacts() const { return contacts_; }
    // The contact whose numbers are shown; none while the list is.
    std::optional<int> openContact() const { return open_; }
    // What a tap on a row, the back and the cancel button do.
    void tapContact(int index);
    void tapPhone(int row);
    void back();
    void cancel();

private:
    void buildBar();
    void showRows();

    std::vector<Contact> contacts_;
    Texts texts_;
    int directPickBelow_ = 0;
    std::optional<int> open_;
    ContactHandler onContact_;
    PhoneHandler onPhone_;
    CancelHandler onCancel_;
    kit::ui::ScrollView* list_ = nullptr;
    kit::ui::View* backButton_ = nullptr;
    std::vector<kit::core::Subscription> rowTaps_;
    std::vector<kit::core::Subscription> retiredTaps_;
    std::vector<std::unique_ptr<kit::ui::View>> retiredRows_;
    kit::core::WeakPtrFactory<PeoplePickerController> weakFactory_{this};
};

}  // namespace kit::services
