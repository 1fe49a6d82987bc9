// The paged list model against the local bank's paged list, reached through
// the scripted connection on the manual clock.
#include "QMXMobileBank/Share/Model/VYKRequestListModel.h"

#include "QMXLibrary/Additions/QMXXMLAdditions.h"
#include "kit/core/NotificationCenter.h"
#include "kit/core/Settings.h"
#include "kit/core/RunLoop.h"
#include "tests/tools/testbank/ScriptedBank.h"
#include "tools/testbank/server/FoundationServices.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/SettingsScope.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using kit::test::ScriptedConnection;
using qmxtest::ScriptedBank;
using testbank::FoundationServices;
using testbank::Reply;
using testbank::Script;

namespace {

// The test list's reply: the base keys, rows under "LIST".
class TestListDO : public QMXResponseListDO {
public:
    // The base class takes its own keys first, then the rows are added. A reply without LIST, or
    // one that is no map such as [1,2], passes on an empty list.
    void initWithDict(const QVariant& reply) override
    {
        QMXResponseListDO::initWithDict(reply);
        setArrayOfResult(reply.toMap().value("LIST").toList());
    }
};

// An XML list: <list><code>1</code><total>2</total><row>..</row>...</list>.
class XmlListDO : public QMXResponseListDO {
public:
    // Static, so it is found by type and not through a virtual call; responseClassOf gets the
    // concrete class as its template argument.
    static QString dataType() { return "XML"; }
    // Does not call the base class: in parsed XML each element is a map with its text under
    // ___Entity_Value___, so the code and the total have to be picked out here.
    void initWithDict(const QVariant& reply) override
    {
        const QVariantMap root = reply.toMap();
        setStrCode(root.value("code").toMap().value("___Entity_Value___").toString());
        setTotalNumber(integerValue(root.value("total").toMap().value("___Entity_Value___")));
        QVariantList rows;
        for (const QVariant& row : QMXXMLAdditions::arrayForKey(root, "row"))
            rows << row.toMap().value("___Entity_Value___");
        setArrayOfResult(rows);
    }
};

// The pageNO and pageSize read here are what body() finds again in the request: the first refresh
// sends 1 and 10.
class PageInfo : public QMXRequestListInfo {
public:
    QVariantMap dictionary() const override { return {{"pageNO", pageNO()}, {"pageSize", pageSize()}}; }
};

// Writes each delegate call down as one string, so a test can compare kind, order and row count in
// a single comparison.
struct Listener : VYKRequestListModelDelegate {
    std::vector<std::string> events;
    std::function<void()> onFinish;
    void modelFinishLoad(VYKRequestListModel* m) override
    {
        // -1 marks a missing list, which "finish 0" for an empty one would otherwise hide.
        events.push_back("finish " + std::to_string(m->arrayOfDatas() ? m->arrayOfDatas()->size() : -1));
        // Has to come last: the hook may destroy the model, so m must not be touched after it.
        if (onFinish)
            onFinish();
    }
    void modelFailLoad(VYKRequestListModel*, const QString& error) override { events.push_back("fail " + error.toStdString()); }
};

class RequestListModelTest : public ::testing::Test {
protected:
    kit::test::ManualClockScope time;
    kit::test::SettingsScope settings;
    ScriptedBank scripted;
    std::unique_ptr<VYKRequestListModel> model = std::make_unique<VYKRequestListModel>();
    // Declared after the model and therefore destroyed before it. That works because the model
    // holds its delegates weakly and drops one that has gone.
    Listener listener;

    // With ten rows a page, the bank's usual list of 25 rows takes three pages. Tests that need
    // another reply, class or address replace it after this.
    void SetUp() override
    {
        scripted.configureClient();
        scripted.reset();
        model->setUrlString(ScriptedBank::urlFor("test/pagedList.do"));
        model->setPageSize(10);
        model->setResponseClass(VYKRequestListModel::responseClassOf<TestListDO>());
        model->setUserInfo(std::make_shared<PageInfo>());
        model->addDelegate(&listener);
    }
    testbank::TestBank& bank() { return scripted.bank(); }

    static bool runUntil(const std::function<bool()>& pred, double seconds = 120)
    {
        return ScriptedBank::runUntil(pred, seconds);
    }
    bool settle() { return scripted.settle(); }

    // Runs one page request to its listener call.
    void run(void (VYKRequestListModel::*op)())
    {
        // Counted before the call, so a listener call made while op is still running is noticed
        // too. A failure ends the wait just as a success does.
        const size_t before = listener.events.size();
        (model.get()->*op)();
        // A failed assertion returns from run() alone; the calling test goes on with its next
        // line.
        ASSERT_TRUE(runUntil([&] { return listener.events.size() > before; })) << "no listener call";
    }
    // An index past the recorded requests gives an empty object, whose pageNO reads as 0, so the
    // expectation fails instead of the access.
    QJsonObject body(size_t i)
    {
        auto seen = bank().requestsFor("test/pagedList.do");
        return i < seen.size() ? QJsonDocument::fromJson(QByteArray::fromStdString(seen[i].body)).object() : QJsonObject();
    }
    // The reply is used up by one request; later ones get the usual pages again. Call it directly
    // before the request it is meant for.
    void failNext(const std::string& json)
    {
        bank().script("test/pagedList.do", Script::replyWith(Reply::json(json), 1));
    }
};

TEST_F(RequestListModelTest, WalksToHasNomoreThroughRefreshAndLoadMore)
{
    struct Step {
        void (VYKRequestListModel::*op)();
        int rows;
        bool hasNomore;
    };
    // 25 rows at 10 a page: two full pages, then 5 rows that bring the count to the total and set
    // hasNomore. The last refresh starts over, so the count falls back to 10 and the flag is
    // cleared.
    const Step steps[] = {{&VYKRequestListModel::refresh, 10, false},
                          {&VYKRequestListModel::loadMore, 20, false},
                          {&VYKRequestListModel::loadMore, 25, true},
                          {&VYKRequestListModel::refresh, 10, false}};
    int i = 0;
    for (const Step& s : steps) {
        run(s.op);
        ASSERT_TRUE(model->arrayOfDatas());
        EXPECT_EQ(model->arrayOfDatas()->size(), s.rows) << "step " << i;
        EXPECT_EQ(model->hasNomore(), s.hasNomore) << "step " << i;
        EXPECT_TRUE(model->isFinished());
        EXPECT_EQ(model->totleCount(), 25u);
        ++i;
    }
    // After the final refresh the list begins with page 1 again, so the old rows were replaced and
    // not added to.
    EXPECT_EQ(model->arrayOfDatas()->first().toMap().value("id").toString(), "1");
    auto seen = bank().requestsFor("test/pagedList.do");
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].method, "POST");
    // The header says XML although the body is JSON, as body() parses it below.
    EXPECT_EQ(seen[0].header("Content-Type"), "text/xml;charset=UTF-8");
    const int pages[] = {1, 2, 3, 1};
    for (size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(body(n).value("pageNO").toInt(), pages[n]);
        EXPECT_EQ(body(n).value("pageSize").toInt(), 10);
    }
    EXPECT_EQ(listener.events, (std::vector<std::string>{"finish 10", "finish 20", "finish 25", "finish 10"}));
}

TEST_F(RequestListModelTest, AnEmptyListIsCompleteAtOnce)
{
    // With a total of 0 the first reply already holds everything, and that counts as a finish, not
    // as a failure.
    FoundationServices::installPagedList(bank(), "test/pagedList.do", 0);
    run(&VYKRequestListModel::refresh);
    EXPECT_TRUE(model->hasNomore());
    EXPECT_EQ(listener.events, (std::vector<std::string>{"finish 0"}));
}

TEST_F(RequestListModelTest, WithoutUserInfoTheBodyIsEmpty)
{
    // The page number travels in the user info alone. Without it the request still goes out, with
    // a body of no bytes rather than an empty JSON object.
    model->setUserInfo(nullptr);
    run(&VYKRequestListModel::refresh);
    auto seen = bank().requestsFor("test/pagedList.do");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body, "");
}

TEST_F(RequestListModelTest, ListenersAreHeldOnceAndWeakly)
{
    // This listener was already added in SetUp, so adding it again must change nothing, and the
    // null pointer must not be counted.
    model->addDelegate(&listener);
    model->addDelegate(nullptr);
    Listener removed;
    model->addDelegate(&removed);
    model->removeDelegate(&removed);
    auto gone = std::make_unique<Listener>();
    model->addDelegate(gone.get());
    // The two are listener and gone; removed was taken out again.
    EXPECT_EQ(model->delegateCount(), 2u);
    // A listener destroyed without removeDelegate leaves the count by itself, and the following
    // refresh must not call it.
    gone.reset();
    EXPECT_EQ(model->delegateCount(), 1u);
    run(&VYKRequestListModel::refresh);
    // One event for one refresh, although the listener was added twice.
    EXPECT_EQ(listener.events.size(), 1u);
    EXPECT_TRUE(removed.events.empty());
}

TEST_F(RequestListModelTest, RefreshWhileRunningDeliversOnlyTheNewReply)
{
    bank().script("test/pagedList.do", Script::hang(1));
    model->refresh();
    // The first request must have arrived before the second refresh; otherwise there would be
    // nothing running to cancel.
    ASSERT_TRUE(runUntil([&] { return bank().requestCount() == 1; }));
    run(&VYKRequestListModel::refresh);
    // Lets everything outstanding finish, so a late call for the first request would show up in
    // the events below.
    ASSERT_TRUE(settle());
    EXPECT_EQ(scripted.connection().records().front().end, ScriptedConnection::End::Cancelled);
    EXPECT_EQ(listener.events, (std::vector<std::string>{"finish 10"}));
}

TEST_F(RequestListModelTest, AFailedReplyGivesTheServersMessage)
{
    struct Case {
        const char* json;
        const char* expected;
    };
    // The bank's own text is passed on when there is one. Empty code and message, or a reply that
    // is an array, give the general text.
    const Case cases[] = {
        {R"({"H_RSP_CODE":"E001","H_RSP_MSG":"分页参数错误"})", "fail 分页参数错误"},
        {R"({"H_RSP_CODE":"","H_RSP_MSG":""})", "fail 数据返回失败，请稍后重试..."},
        {R"([1,2])", "fail 数据返回失败，请稍后重试..."},
    };
    for (const Case& c : cases) {
        // Loads ten rows first, so the empty list at the end shows that the failure cleared them.
        // The failing reply is scripted after this, or this request would use it up.
        run(&VYKRequestListModel::refresh);
        failNext(c.json);
        listener.events.clear();
        run(&VYKRequestListModel::refresh);
        EXPECT_EQ(listener.events, (std::vector<std::string>{c.expected})) << c.json;
        EXPECT_FALSE(model->isFinished());
        // A failed first page leaves no stale rows on screen.
        EXPECT_EQ(model->arrayOfDatas()->size(), 0) << c.json;
    }
}

TEST_F(RequestListModelTest, AFailedLoadMoreKeepsTheRowsAndAsksForThatPageAgain)
{
    run(&VYKRequestListModel::refresh);
    failNext(R"({"H_RSP_CODE":"E002","H_RSP_MSG":"系统繁忙"})");
    run(&VYKRequestListModel::loadMore);
    EXPECT_EQ(listener.events.back(), "fail 系统繁忙");
    EXPECT_EQ(model->arrayOfDatas()->size(), 10);
    // The page number moves on only with a successful page: after the failed request for page 2 it
    // is still 1, so the next loadMore asks for 2 again.
    EXPECT_EQ(model->pageNO(), 1u);

    // This time the connection ends without a reply, which gives the connection's message instead
    // of the bank's and keeps the rows as well.
    bank().script("test/pagedList.do", Script::close(1));
    run(&VYKRequestListModel::loadMore);
    EXPECT_EQ(listener.events.back(), "fail 连接服务器异常,请检查网络连接");
    EXPECT_EQ(model->arrayOfDatas()->size(), 10);

    run(&VYKRequestListModel::loadMore);
    EXPECT_EQ(model->arrayOfDatas()->size(), 20);
    auto seen = bank().requestsFor("test/pagedList.do");
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(seen.back().body)).object().value("pageNO").toInt(), 2);
    // Index 10 is the first row of page 2. Id 11 there shows that the two failures neither skipped
    // a page nor added rows twice.
    EXPECT_EQ(model->arrayOfDatas()->at(10).toMap().value("id").toString(), "11");
}

TEST_F(RequestListModelTest, ConnectionFailureKeepsTheRows)
{
    run(&VYKRequestListModel::refresh);
    bank().script("test/pagedList.do", Script::garbled(1));
    run(&VYKRequestListModel::refresh);
    EXPECT_EQ(listener.events.back(), "fail 数据返回失败，请稍后重试...");
    // A good reply puts ten rows in place again, so the row count at the end speaks for the
    // refused connection alone.
    run(&VYKRequestListModel::refresh);
    // Scripted at the connection, not at the bank. Unlike a failed reply to a first page, a
    // refused connection leaves the rows as they were.
    scripted.connection().script("refused.do", ScriptedConnection::Answer::fail(kit::net::FailureKind::CannotConnect));
    model->setUrlString(ScriptedBank::urlFor("refused.do"));
    run(&VYKRequestListModel::refresh);
    EXPECT_EQ(listener.events.back(), "fail 连接服务器异常,请检查网络连接");
    EXPECT_EQ(model->arrayOfDatas()->size(), 10);
}

TEST_F(RequestListModelTest, AnEmptyBankMessageListOnlyPostsItsNotification)
{
    int posted = 0;
    auto token = kit::core::NotificationCenter::defaultCenter().observe("BankofMessage", nullptr, [&](const auto&) { ++posted; });
    failNext(R"({"H_RSP_CODE":"1","active":"act045","result":{"page":{"TotalNum":"0"}}})");
    // Called directly, because run() waits for a listener call and this reply must not cause one.
    model->refresh();
    ASSERT_TRUE(runUntil([&] { return posted > 0; }));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(listener.events.empty());
    // Still null and not empty: this reply does not even create a list.
    EXPECT_FALSE(model->arrayOfDatas());
}

TEST_F(RequestListModelTest, XmlReplyClassesAreReadAsXml)
{
    bank().script("test/pagedList.do",
                  Script::replyWith(Reply::text("<list><code>1</code><total>2</total><row>a</row><row>b</row></list>", 200,
                                                "text/xml;charset=UTF-8")));
    // Replaces the JSON class set in SetUp; the class given here decides how the reply is parsed.
    model->setResponseClass(VYKRequestListModel::responseClassOf<XmlListDO>());
    run(&VYKRequestListModel::refresh);
    ASSERT_EQ(listener.events, (std::vector<std::string>{"finish 2"}));
    EXPECT_EQ(model->arrayOfDatas()->at(1).toString(), "b");
    // The total of 2 is reached by the two rows, so the list is complete although the page has
    // room for ten.
    EXPECT_TRUE(model->hasNomore());
}

TEST_F(RequestListModelTest, AListenerMayDestroyTheModel)
{
    Listener second;
    model->addDelegate(&second);
    // This listener was added first and is called first, so the model is destroyed in the middle
    // of telling its listeners. It must then stop without reaching the second one.
    listener.onFinish = [&] { model.reset(); };
    model->refresh();
    ASSERT_TRUE(runUntil([&] { return !model; }));
    EXPECT_TRUE(second.events.empty());
}

TEST_F(RequestListModelTest, DestroyingTheModelEndsItsRequestSilently)
{
    // The delay keeps the reply outstanding, so the model is destroyed while its request is still
    // running.
    bank().script("test/pagedList.do", Script::delay(0.2, 1));
    model->refresh();
    ASSERT_TRUE(runUntil([&] { return bank().requestCount() == 1; }));
    model.reset();
    // Gives the delayed reply the time to arrive; without this the check below would pass too
    // early.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(listener.events.empty());
}

}  // namespace
