// The address book: vCard reading, the settings' file, and the people picker.
#include "tests/kit/ui/UiFixture.h"

#include "kit/core/Paths.h"
#include "kit/core/Settings.h"
#include "kit/services/ContactsSource.h"
#include "kit/services/PeoplePickerController.h"
#include "kit/services/VCardContactsSource.h"
#include "kit/test/ContactsSourceScope.h"
#include "kit/test/SettingsScope.h"
#include "kit/ui/View.h"

#include <QFile>
#include <QTemporaryDir>

#include <optional>

namespace {

using kit::services::ContactsSource;
using kit::services::PeoplePickerController;
using kit::services::VCardContactsSource;

// The first card covers escapes, parameters, grouped names and folded lines. The second covers
// lower-case keywords, bare newlines and an empty last name. Lines outside a card are ignored.
TEST(VCardContactsSourceTest, ReadsNamesAndEveryNumberOfEachCard)
{
    // The escaped semicolon stays inside the first name instead of starting a new field. The
    // second number loses its item1. prefix and its tel: scheme, and the line that starts with a
    // space continues the one before: "(010) 6552" and "1234" become "(010) 65521234".
    const QByteArray text = "stray:line\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:O\\'Brien;Ann \"A\\;B\";;;\r\n"
                            "TEL;TYPE=CELL:+86 138-0013-8000\r\nitem1.TEL:tel:(010) 6552\r\n 1234\r\nEND:VCARD\r\n"
                            "begin:vcard\nn:;Solo\nend:vcard\n"
                            "BEGIN:VCARD\nN:Lost;Card\nTEL:1\n";  // never ends: dropped
    const auto contacts = VCardContactsSource::parse(text);
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].lastName, "O'Brien");
    EXPECT_EQ(contacts[0].firstName, "Ann \"A;B\"");
    ASSERT_EQ(contacts[0].phones.size(), 2u);
    EXPECT_EQ(contacts[0].phones[0].value, "+86 138-0013-8000");
    EXPECT_EQ(contacts[0].phones[0].label, "CELL");
    EXPECT_EQ(contacts[0].phones[1].value, "(010) 65521234");
    // Identifiers follow the order of the numbers in the card, so the second number gets 1.
    EXPECT_EQ(contacts[0].phones[1].identifier, 1);
    EXPECT_EQ(contacts[1].lastName, "");
    EXPECT_EQ(contacts[1].firstName, "Solo");
    EXPECT_TRUE(contacts[1].phones.empty());
    EXPECT_TRUE(VCardContactsSource::parse("").empty());
    // The length is passed because the data starts with a NUL, where a plain C string would end.
    EXPECT_TRUE(VCardContactsSource::parse(QByteArray("\0\xff:\n", 4)).empty());
}

TEST(VCardContactsSourceTest, SharedBookReadsTheFileTheSettingsName)
{
    kit::test::SettingsScope settings;
    QTemporaryDir dir;
    const QString previousHome = kit::core::Paths::home();
    // documents() depends on the home folder, so home has to change before the path is built.
    // Otherwise the test would write into the real documents folder.
    kit::core::Paths::setHome(dir.path());
    const QString path = QDir(kit::core::Paths::documents()).filePath("book.vcf");
    QDir().mkpath(kit::core::Paths::documents());
    {
        // The inner block closes the file, which flushes the card to disk before the address book
        // reads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BEGIN:VCARD\nN:Li;Lei\nTEL:139\nEND:VCARD\n");
    }
    // A bare file name is looked up under documents(). The setting is changed twice more below and
    // the shared book follows it, so the name is not fixed at first use.
    kit::core::Settings::shared().set("contacts.vcardFile", "book.vcf");
    ASSERT_EQ(ContactsSource::shared().contacts().size(), 1u);
    kit::core::Settings::shared().set("contacts.vcardFile", "missing.vcf");
    EXPECT_TRUE(ContactsSource::shared().contacts().empty());
    kit::core::Settings::shared().set("contacts.vcardFile", "");
    EXPECT_TRUE(ContactsSource::shared().contacts().empty());
    // Home is process-wide state, so the former value goes back for the tests that follow.
    kit::core::Paths::setHome(previousHome);
}

TEST(ContactsSourceScopeTest, ReplacesTheSharedBookWhileItLives)
{
    {
        kit::test::ContactsSourceScope book(std::vector<ContactsSource::Contact>{{"Lei", "Li", {}}});
        ASSERT_EQ(ContactsSource::shared().contacts().size(), 1u);
        // The shared book reads the scope's list when asked, so a change made after construction
        // shows at once.
        book.contacts.clear();
        EXPECT_TRUE(ContactsSource::shared().contacts().empty());
    }
    // With the scope gone the settings decide again, and an empty file name means an empty book.
    kit::test::SettingsScope settings;
    kit::core::Settings::shared().set("contacts.vcardFile", "");
    EXPECT_TRUE(ContactsSource::shared().contacts().empty());
}

class PeoplePickerTest : public UiTest {
protected:
    // The optionals tell "nothing picked" apart from a pick with an empty name or identifier 0.
    std::optional<QString> contactPicked;
    std::optional<std::pair<QString, int>> phonePicked;
    int cancels = 0;

    std::unique_ptr<PeoplePickerController> make()
    {
        // The three people have one, two and no numbers, to fall on either side of a bound of 2.
        // The second number of "Two" has identifier 5 but sits in row 1, so a mix-up of row and
        // identifier would show.
        std::vector<ContactsSource::Contact> people{
            {"One", "A", {{0, "CELL", "111"}}},
            {"Two", "B", {{0, "CELL", "222"}, {5, "WORK", "333"}}},
            {"None", "C", {}},
        };
        auto picker = std::make_unique<PeoplePickerController>(std::move(people),
                                                               PeoplePickerController::Texts{"People", "Cancel", "Back"});
        // The handlers write into the fixture, which outlives the picker because the tests hold it
        // in a local variable.
        picker->setContactHandler([this](const ContactsSource::Contact& c) { contactPicked = c.firstName; });
        picker->setPhoneHandler([this](const ContactsSource::Contact& c, int id) { phonePicked.emplace(c.firstName, id); });
        picker->setCancelHandler([this] { ++cancels; });
        picker->view()->setFrame(QRectF(0, 0, 320, 568));
        return picker;
    }
};

TEST_F(PeoplePickerTest, ContactWithFewerNumbersThanTheBoundIsPickedWithOneTap)
{
    auto picker = make();
    // The bound is exclusive: one number or none is below 2 and is picked at once, while two
    // numbers are not.
    picker->setDirectPickBelow(2);
    picker->view();
    picker->tapContact(0);
    EXPECT_EQ(contactPicked, "One");
    contactPicked.reset();
    picker->tapContact(2);
    EXPECT_EQ(contactPicked, "None");
    EXPECT_FALSE(picker->openContact());
}

TEST_F(PeoplePickerTest, ContactWithMoreNumbersOpensThemAndANumberIsPickedByIdentifier)
{
    auto picker = make();
    picker->setDirectPickBelow(2);
    picker->view();
    picker->tapContact(1);
    EXPECT_FALSE(contactPicked);
    // openContact() gives the row of the contact whose numbers are shown, and nothing while the
    // list itself is shown.
    EXPECT_EQ(picker->openContact(), 1);
    // The tap names a row, but the handler gets the identifier stored with that number: row 1
    // yields 5.
    picker->tapPhone(1);
    ASSERT_TRUE(phonePicked);
    EXPECT_EQ(phonePicked->first, "Two");
    EXPECT_EQ(phonePicked->second, 5);
    picker->tapPhone(9);  // no such row
    picker->back();
    EXPECT_FALSE(picker->openContact());
    picker->cancel();
    EXPECT_EQ(cancels, 1);
}

TEST_F(PeoplePickerTest, WithoutABoundEveryContactOpensItsNumbers)
{
    auto picker = make();
    picker->view();
    picker->tapContact(0);
    EXPECT_FALSE(contactPicked);
    // Row 0 is a real answer here, distinct from the empty optional that means no contact is open.
    EXPECT_EQ(picker->openContact(), 0);
    picker->tapContact(1);  // the list is not shown
    EXPECT_EQ(picker->openContact(), 0);
}

}  // namespace
