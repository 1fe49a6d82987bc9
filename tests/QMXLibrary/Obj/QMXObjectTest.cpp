/*
 * Checks how the library's plain objects export their fields, hold a session, collect error
 * messages and share one global instance. Values go in through setters and come back through
 * toDict(), which covers the fields a class declares itself and leaves out those of its base. The
 * session holder adds a rule of its own: a session can be read back only as the type it was stored
 * with. The last test calls the global accessor from several threads and compares the addresses
 * they got.
 */
#include "QMXLibrary/Global/QMXGlobal.h"
#include "QMXLibrary/Obj/QMXErrorInfo.h"
#include "QMXLibrary/Obj/QMXObject.h"
#include "QMXLibrary/QMXHTTPRequest/QMXCryptHttpRequest.h"
#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "QMXLibrary/Share/QMXShare.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// A text comes back as it is and everything else as an empty text: the number 5 is not turned into
// "5", and a list is not searched for the text inside it.
TEST(QMXObjectTest, GetValueKeepsOnlyNonEmptyTexts)
{
    EXPECT_EQ(QMXObject::getValue(QString("a")), "a");
    EXPECT_EQ(QMXObject::getValue(QString("")), "");
    EXPECT_EQ(QMXObject::getValue(QVariant()), "");
    EXPECT_EQ(QMXObject::getValue(qint64(5)), "");
    EXPECT_EQ(QMXObject::getValue(QVariantList{QString("a")}), "");
}

TEST(QMXObjectTest, ToDictHoldsOwnFieldsWithValuesOnly)
{
    QMXObject o;
    EXPECT_TRUE(o.toDict().isEmpty());
    o.setUserinfo(QString("x"));
    // Compares the whole map, so any further entry, such as an unset field, would fail the test.
    EXPECT_EQ(o.toDict(), (QVariantMap{{"_userinfo", QString("x")}}));

    QMXErrorInfo e;
    EXPECT_EQ(e.toDict().value("_isError").toBool(), false);
    EXPECT_FALSE(e.toDict().contains("_userinfo"));  // a base class field
}

TEST(QMXObjectTest, EachClassTableListsItsOwnFields)
{
    // No fields of its own: an empty table, not the base's.
    QMXUtil util;
    util.setUserinfo(QString("x"));
    EXPECT_TRUE(util.toDict().isEmpty());

    QMXShare share;
    share.setUserinfo(QString("x"));
    share.setThemeFileDir("themes");
    // Keys come sorted from the map, not in the order of setting, so "_session" stands before
    // "_themeFileDir" below although it was set later.
    EXPECT_EQ(share.toDict().keys(), (QStringList{"_themeFileDir"}));
    share.setSession(std::make_shared<QMXObject>());
    EXPECT_EQ(share.toDict().keys(), (QStringList{"_session", "_themeFileDir"}));

    QMXCryptHttpRequest request;
    request.setCrypt(true);
    request.setUrlString("https://bank.test/a.do");
    EXPECT_EQ(request.toDict(), (QVariantMap{{"_crypt", true}}));
    // The qualified call names the base version and switches off virtual dispatch; the cast alone
    // would not do that for a virtual method. The base table in turn lacks the derived field and
    // that of its own base.
    const QVariantMap plain = static_cast<const QMXHTTPRequest&>(request).QMXHTTPRequest::toDict();
    EXPECT_EQ(plain.value("_urlString").toString(), "https://bank.test/a.do");
    EXPECT_FALSE(plain.contains("_crypt"));
    EXPECT_FALSE(plain.contains("_userinfo"));
}

TEST(QMXShareTest, SessionIsReadAsTheTypeItWasSetWith)
{
    QMXShare share;
    EXPECT_FALSE(share.hasSession());
    // Asking for a session that was not set gives a null pointer rather than an error.
    EXPECT_FALSE(share.session<QMXObject>());
    auto session = std::make_shared<QMXErrorInfo>();
    share.setSession(session);
    EXPECT_TRUE(share.hasSession());
    EXPECT_EQ(share.session<QMXErrorInfo>(), session);
    EXPECT_FALSE(share.session<QMXObject>());  // held as set, not as a base
    // Storing a null pointer counts as having no session, so this is also the way to clear one.
    share.setSession(std::shared_ptr<QMXErrorInfo>());
    EXPECT_FALSE(share.hasSession());
}

TEST(QMXErrorInfoTest, CollectsMessages)
{
    QMXErrorInfo e;
    EXPECT_FALSE(e.isError());
    EXPECT_EQ(e.msg(), "");
    e.add("one");
    e.add("two");
    EXPECT_TRUE(e.isError());
    // The separator goes between messages and not after the last. It is a line break unless the
    // caller gives another.
    EXPECT_EQ(e.msg(), "one\ntwo");
    EXPECT_EQ(e.msg(", "), "one, two");
}

TEST(QMXGlobalTest, OneInstanceEvenWhenFirstCallsRace)
{
    // Sized before the threads start: each thread writes an element of its own, so the vector
    // needs no lock and must not grow meanwhile.
    std::vector<QMXGlobal*> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&, i] { seen[static_cast<std::size_t>(i)] = &QMXGlobal::sharedInstance(); });
    // All threads must have finished before their results are read.
    for (auto& t : threads)
        t.join();
    for (auto* p : seen)
        EXPECT_EQ(p, seen.front());
    EXPECT_EQ(QMXGlobal::sharedInstance().globalName(), "QMXLibrary");
    EXPECT_EQ(QMXGlobal::sharedInstance().globalVersion(), "1.0.0");
}

}  // namespace
