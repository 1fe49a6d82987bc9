// The contact picker: number cleaning, name joining, and the pick reaching the
// last caller's callback 0.2 s later.
#include "tests/kit/ui/UiFixture.h"
#include "tests/support/Screens.h"

#include "QMXMobileBank/QMXMobileBank/DataObject/AddressBook/QMXAddressBookModel.h"
#include "kit/host/QtTextMetrics.h"
#include "kit/test/ContactsSourceScope.h"
#include "kit/test/TouchDriver.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <optional>

namespace {

using Contact = QMXAddressBookModel::Contact;
using Phone = QMXAddressBookModel::Phone;

// Each row gives a raw number and its cleaned form. Blanks, hyphens and repeated +86 prefixes go,
// and so does a matched pair of brackets, while an opening bracket with no closing one and a dot
// stay. A value with nothing but separators ends up empty.
TEST(QMXAddressBookModelNumbers, CleanedAsThePagesExpect)
{
    struct Row {
        const char* value;
        const char* number;
    };
    const Row rows[] = {
        {"+86 138-0013-8000", "13800138000"},
        {"(010) 6552-1234", "01065521234"},
        {"138(0013.8000", "138(0013.8000"},
        {"+86+86 139", "139"},
        {"tel 139 #", "139"},
        {" ) - ", ""},
        {"", ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QMXAddressBookModel::getPhoneNumberWithPhones({{0, "", row.value}}, 0), row.number) << row.value;
    const std::vector<Phone> two{{0, "", "111"}, {1, "", "222"}};
    EXPECT_EQ(QMXAddressBookModel::getPhoneNumberWithPhones(two, 1), "222");
    // An index past the end, a negative one and an empty list all give an empty text, so callers
    // need no range check.
    EXPECT_EQ(QMXAddressBookModel::getPhoneNumberWithPhones(two, 2), "");
    EXPECT_EQ(QMXAddressBookModel::getPhoneNumberWithPhones(two, -1), "");
    EXPECT_EQ(QMXAddressBookModel::getPhoneNumberWithPhones({}, 0), "");
}

TEST(QMXAddressBookModelNames, LastNameThenFirstNameWithNoBlank)
{
    EXPECT_EQ(QMXAddressBookModel::getNameWithPerson({"Lei", "", {}}), "Lei");
    // The first name comes first in the record but last in the result: 雷 and 李 give 李雷. Quotes and
    // apostrophes pass through unchanged, and an empty person gives an empty name.
    EXPECT_EQ(QMXAddressBookModel::getNameWithPerson({"雷", "李", {}}), "李雷");
    EXPECT_EQ(QMXAddressBookModel::getNameWithPerson({"\"Ann\"", "O'Brien", {}}), "O'Brien\"Ann\"");
    EXPECT_EQ(QMXAddressBookModel::getNameWithPerson({}), "");
}

class QMXAddressBookModelTest : public UiTest {
protected:
    // One contact for each path through the picker: a single number, two numbers and none. Tests
    // address them by position, 0 to 2.
    kit::test::ContactsSourceScope book{std::vector<Contact>{
        {"雷", "李", {{0, "CELL", "+86 139-1234-5678"}}},
        {"梅", "韩", {{0, "CELL", "138 0000 1111"}, {7, "WORK", "(0532) 8888-6666"}}},
        {"无号", "王", {}},
    }};
    // Optional so that the constructor can install the text metrics first and only then build the
    // window.
    std::optional<kit::ui::Window> window;
    kit::ui::ViewController* root = nullptr;
    // Name and number of each callback, in order, so both a missing and a repeated call can be
    // seen.
    std::vector<std::pair<QString, QString>> picks;

    QMXAddressBookModelTest()
    {
        kit::host::QtTextMetrics::install();
        window.emplace(QRectF(0, 0, 320, 568));
        auto made = std::make_unique<kit::ui::ViewController>();
        root = made.get();
        window->setRootViewController(std::move(made));
        window->makeKeyAndVisible();
    }
    // Takes down the window and the screens it owns before the members that the picker's callback
    // refers to are destroyed.
    ~QMXAddressBookModelTest() override { window.reset(); }

    // Presents the picker from root and lets the presentation finish. The result is null when what
    // root presents is not a picker, and the pointer is borrowed from root.
    kit::services::PeoplePickerController* show()
    {
        QMXAddressBookModel::showInController(root, [this](const QString& name, const QString& number) {
            picks.emplace_back(name, number);
        });
        advance(1);
        return dynamic_cast<kit::services::PeoplePickerController*>(root->presentedViewController());
    }
};

TEST_F(QMXAddressBookModelTest, OneTapPicksAContactWithOneNumberAndTheCallbackRunsOnce0_2sLater)
{
    kit::services::PeoplePickerController* picker = show();
    ASSERT_NE(picker, nullptr);
    // Contacts with fewer than two numbers are picked by a single tap; from two on, the number
    // list opens.
    EXPECT_EQ(picker->directPickBelow(), 2);
    EXPECT_EQ(QMXAddressBookModel::sharedModel().targetViewController(), root);
    window->layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*window, QStringLiteral("people-picker")));
    picker->tapContact(0);
    // The two steps bracket the delay: nothing yet at 0.19 s, and the pick is there at 0.21 s.
    advance(0.19);
    EXPECT_TRUE(picks.empty());
    advance(0.02);
    EXPECT_EQ(picks, (std::vector<std::pair<QString, QString>>{{"李雷", "13912345678"}}));
    // A long wait shows that the callback does not fire again; the picker must also be gone by
    // then.
    advance(5);
    EXPECT_EQ(picks.size(), 1u);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(QMXAddressBookModelTest, ContactWithTwoNumbersOpensThemAndTheTappedOneIsHandedOver)
{
    kit::services::PeoplePickerController* picker = show();
    ASSERT_NE(picker, nullptr);
    picker->tapContact(1);
    // The first tap only opens the contact, so the picker stays up and no pick is made yet.
    EXPECT_EQ(picker->openContact(), 1);
    window->layoutIfNeededTree();
    EXPECT_TRUE(qmxtest::Screens::write(*window, QStringLiteral("people-picker-numbers")));
    // 1 is the position in the contact's list, although that phone's own first field is 7. "(0532)
    // 8888-6666" then comes out as 053288886666.
    picker->tapPhone(1);
    advance(0.2);
    EXPECT_EQ(picks, (std::vector<std::pair<QString, QString>>{{"韩梅", "053288886666"}}));
}

TEST_F(QMXAddressBookModelTest, TapsOnTheRowsOpenTheNumbersAndPickOne)
{
    kit::services::PeoplePickerController* picker = show();
    ASSERT_NE(picker, nullptr);
    window->layoutIfNeededTree();
    kit::test::TouchDriver touch(*window);
    // The rows begin 64 points down, so row n has its middle at 64 + (n + 0.5) row heights; 1.5
    // hits the second contact.
    const double listTop = 64;
    const double row = kit::services::PeoplePickerController::kRowHeight;
    touch.tap(QPointF(160, listTop + row * 1.5));  // the second contact: its list rebuilds under the finger
    EXPECT_EQ(picker->openContact(), 1);
    window->layoutIfNeededTree();
    // The rows now show the opened contact's numbers, so 0.5 hits the first of them, 138 0000
    // 1111. Layout has to run between the taps for these rows to be in place.
    touch.tap(QPointF(160, listTop + row * 0.5));
    advance(0.2);
    EXPECT_EQ(picks, (std::vector<std::pair<QString, QString>>{{"韩梅", "13800001111"}}));
}

TEST_F(QMXAddressBookModelTest, ContactWithoutNumbersGivesTheNameAndAnEmptyNumber)
{
    // No numbers is also fewer than two, so one tap is enough, and the callback still runs with
    // the name.
    show()->tapContact(2);
    advance(0.2);
    EXPECT_EQ(picks, (std::vector<std::pair<QString, QString>>{{"王无号", ""}}));
}

TEST_F(QMXAddressBookModelTest, CancelClosesThePickerWithoutACallback)
{
    // The wait is far longer than the 0.2 s delay, so a pick that was merely late would show up.
    show()->cancel();
    advance(5);
    EXPECT_TRUE(picks.empty());
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(QMXAddressBookModelTest, APickGoesToTheLastCallersCallback)
{
    kit::services::PeoplePickerController* first = show();
    ASSERT_NE(first, nullptr);
    int earlier = 0;
    // There is no controller to present from, yet the call still replaces both the shared model's
    // target and its callback.
    QMXAddressBookModel::showInController(nullptr, [&earlier](const QString&, const QString&) { ++earlier; });
    EXPECT_EQ(QMXAddressBookModel::sharedModel().targetViewController(), nullptr);
    // The earlier picker is still the one on screen; the later callback wins.
    first->tapContact(0);
    advance(0.2);
    // The pick went through the picker opened by show(), but its own callback, which fills picks,
    // is not run.
    EXPECT_EQ(earlier, 1);
    EXPECT_TRUE(picks.empty());
}

}  // namespace
