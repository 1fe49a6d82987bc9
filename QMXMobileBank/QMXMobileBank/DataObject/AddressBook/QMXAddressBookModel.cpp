/*
 * Presents the people picker and turns a pick into a name and a number for a callback. The two
 * selection handlers differ only in how they choose the phone index; both end in the same step,
 * which closes the picker and delivers the result after a delay. The callback lives in the single
 * shared model, so a new call replaces the one before it. Cancelling closes the picker without
 * running the callback.
 */
#include "QMXMobileBank/QMXMobileBank/DataObject/AddressBook/QMXAddressBookModel.h"

#include "QMXLibrary/Additions/NSObjectBlock.h"
#include "kit/ui/Application.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <algorithm>

namespace {
constexpr int kLightStatusBar = 1;
const QString kDigits = QStringLiteral("0123456789");

kit::ui::ViewController* rootScreen()
{
    kit::ui::Window* window = kit::ui::Application::shared().keyWindow();
    return window ? window->rootViewController() : nullptr;
}
}  // namespace

QMXAddressBookModel& QMXAddressBookModel::sharedModel()
{
    static QMXAddressBookModel model;
    return model;
}

// The callback and controller are stored before the root screen is looked up, so a call made
// without a key window or root still replaces the previous callback, though no picker appears.
void QMXAddressBookModel::showInController(kit::ui::ViewController* controller, Completion completion)
{
    QMXAddressBookModel& model = sharedModel();
    model.completionBlock_ = std::move(completion);
    model.targetViewController_ = controller ? controller->weak() : kit::core::WeakPtr<kit::ui::ViewController>();
    kit::ui::ViewController* root = rootScreen();
    if (!root)
        return;
    auto picker = std::make_unique<kit::services::PeoplePickerController>(
        kit::services::ContactsSource::shared().contacts(),
        kit::services::PeoplePickerController::Texts{QStringLiteral("通讯录"), QStringLiteral("取消"),
                                                     QStringLiteral("返回")});
    picker->setDirectPickBelow(2);
    // The handlers hold the model weakly and do nothing once it is gone.
    auto weak = model.weakFactory_.getWeakPtr();
    picker->setContactHandler([weak](const Contact& person) {
        if (auto* self = weak.get())
            self->peoplePickerNavigationControllerDidSelectPerson(person);
    });
    picker->setPhoneHandler([weak](const Contact& person, int identifier) {
        if (auto* self = weak.get())
            self->peoplePickerNavigationControllerDidSelectPerson(person, identifier);
    });
    picker->setCancelHandler([weak] {
        if (auto* self = weak.get())
            self->peoplePickerNavigationControllerDidCancel();
    });
    // Taken before the move below: the presentation receives ownership and the model keeps only a
    // weak pointer.
    model.pickerView_ = picker->weakPicker();
    root->presentViewController(std::move(picker), true);
}

void QMXAddressBookModel::peoplePickerNavigationControllerDidCancel()
{
    dismissPicker();
}

void QMXAddressBookModel::peoplePickerNavigationControllerDidSelectPerson(const Contact& person)
{
    // Index 0 is valid only if the contact has a number; for an empty list the range check yields
    // "" and the pick still goes through.
    picked(getNameWithPerson(person), getPhoneNumberWithPhones(person.phones, 0));
}

void QMXAddressBookModel::peoplePickerNavigationControllerDidSelectPerson(const Contact& person, int identifier)
{
    const auto found = std::find_if(person.phones.begin(), person.phones.end(),
                                    [identifier](const Phone& phone) { return phone.identifier == identifier; });
    // An identifier not in the list becomes -1, which the number lookup turns into "".
    const int index = found == person.phones.end() ? -1 : int(found - person.phones.begin());
    picked(getNameWithPerson(person), getPhoneNumberWithPhones(person.phones, index));
}

void QMXAddressBookModel::picked(const QString& name, const QString& number)
{
    kit::ui::Application::shared().setStatusBarStyle(kLightStatusBar);
    dismissPicker();
    NSObjectBlock::perform(
        [weak = weakFactory_.getWeakPtr(), name, number] {
            QMXAddressBookModel* self = weak.get();
            if (!self)
                return;
            // Read only after the delay, so a callback set in the meantime receives this pick. The
            // local copy keeps the function alive if it opens the picker again and replaces the
            // stored one.
            if (Completion completion = self->completionBlock_)
                completion(name, number);
        },
        kCallbackDelay);
}

void QMXAddressBookModel::dismissPicker()
{
    kit::services::PeoplePickerController* picker = pickerView_.get();
    if (picker && picker->presentingViewController())
        picker->presentingViewController()->dismissViewController(true);
    pickerView_ = {};
}

// Removes the listed texts wherever they occur, then trims. "+86 (010) 1234-5678" becomes
// "(01012345678", and trimming drops the "(" to leave "01012345678". A value with no digits ends
// as "".
QString QMXAddressBookModel::getPhoneNumberWithPhones(const std::vector<Phone>& phones, int index)
{
    if (index < 0 || index >= int(phones.size()))
        return QString();
    QString number = phones[std::size_t(index)].value;
    for (const char* removed : {"+86", " ", "-", ")"})
        number.remove(QLatin1String(removed));
    qsizetype first = 0;
    qsizetype last = number.size();
    while (first < last && !kDigits.contains(number.at(first)))
        ++first;
    while (last > first && !kDigits.contains(number.at(last - 1)))
        --last;
    return number.mid(first, last - first);
}

QString QMXAddressBookModel::getNameWithPerson(const Contact& person)
{
    return person.lastName + person.firstName;
}
