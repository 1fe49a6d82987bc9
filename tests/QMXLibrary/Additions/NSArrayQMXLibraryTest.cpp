/*
 * Checks the lookups that return the first match in a list: a record by the value under a key, an
 * object by a property's value, and an object by its class. A failed lookup gives an empty
 * optional for records and nullptr for objects.
 */
#include "QMXLibrary/Additions/NSArrayQMXLibrary.h"

#include <gtest/gtest.h>

#include <QTimer>

namespace {

TEST(NSArrayTest, ObjectWithValueForKeyInRecords)
{
    const QVariantList rows{QVariantMap{{"id", "1"}, {"name", "a"}}, QVariantMap{{"id", 1}, {"name", "b"}},
                            QVariantMap{{"id", "1"}, {"name", "c"}}};
    auto found = NSArrayQMXLibrary::objectWithValue(rows, QVariant("1"), "id");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->toMap().value("name").toString(), "a");
    // A text and a number stay apart.
    found = NSArrayQMXLibrary::objectWithValue(rows, QVariant(1), "id");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->toMap().value("name").toString(), "b");
    // Numbers match by value across types, so 1.0 finds the record holding the integer 1.
    found = NSArrayQMXLibrary::objectWithValue(rows, QVariant(1.0), "id");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->toMap().value("name").toString(), "b");
    EXPECT_FALSE(NSArrayQMXLibrary::objectWithValue(rows, QVariant("2"), "id"));
    // Elements that are not maps are passed over, even when the element itself equals the value
    // sought.
    EXPECT_FALSE(NSArrayQMXLibrary::objectWithValue(QVariantList{1, "x"}, QVariant("x"), "id"));
}

TEST(NSArrayTest, ObjectsByPropertyAndByClass)
{
    QObject plain;
    plain.setObjectName("plain");
    QTimer timer;
    timer.setObjectName("timer");
    // The null entry sits before the timer, so both searches for the timer have to step over it.
    const QList<QObject*> objects{&plain, nullptr, &timer};
    EXPECT_EQ(NSArrayQMXLibrary::objectWithValue(objects, QVariant("timer"), "objectName"), &timer);
    EXPECT_EQ(NSArrayQMXLibrary::objectWithValue(objects, QVariant("none"), "objectName"), nullptr);
    EXPECT_EQ((NSArrayQMXLibrary::objectWithClass<QTimer>(objects)), &timer);
    // A QTimer is a QObject too, so both objects qualify and the earlier one wins.
    EXPECT_EQ((NSArrayQMXLibrary::objectWithClass<QObject>(objects)), &plain);
    EXPECT_EQ((NSArrayQMXLibrary::objectWithClass<QTimer>(QList<QObject*>{&plain})), nullptr);
}

}  // namespace
