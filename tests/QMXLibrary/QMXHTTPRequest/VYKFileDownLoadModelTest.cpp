// Downloads on the scripted connection and the manual clock.
#include "QMXLibrary/QMXHTTPRequest/QMXHTTPRequest.h"
#include "QMXLibrary/QMXHTTPRequest/VYKDownloadingQueue.h"
#include "QMXLibrary/QMXHTTPRequest/VYKFileDownLoadModel.h"
#include "QMXLibrary/QMXHTTPRequest/ZipFileDownloadModel.h"

#include "kit/core/Paths.h"
#include "kit/core/RunLoop.h"
#include "kit/test/ManualClockScope.h"
#include "kit/test/ScriptedConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kit::test::ScriptedConnection;

namespace {

// Turns each call from a model into a short text, kept in order of arrival, so that a test can
// compare a whole run of reports at once. The error and the data of the latest outcome are kept
// beside the texts.
class Listener : public VYKFileDownLoadModelDelegate {
public:
    std::vector<std::string> events;
    QByteArray data;
    std::optional<QString> error;
    void model(VYKFileDownLoadModel*, qint64 length, qint64 total) override
    {
        events.push_back("progress " + std::to_string(length) + "/" + std::to_string(total));
    }
    void modelDownloadSuccsess(VYKFileDownLoadModel* m, bool ok, const std::optional<QString>& e) override
    {
        events.push_back(ok ? "success" : "failure");
        error = e;
        // The content is copied out during the callback, so it can still be checked after the
        // model has finished. A model that holds no data gives an empty array here.
        data = m->downLoadData().value_or(QByteArray());
    }
    void modelUnZipSuccsess(VYKFileDownLoadModel*, bool ok, const QString& messages) override
    {
        events.push_back((ok ? "unzip ok: " : "unzip failed: ") + messages.toStdString());
    }
    // Looks at the last event alone, so progress does not count as an outcome. Neither does an
    // unzip report, and a test that expects one has to wait on the events themselves.
    bool ended() const { return !events.empty() && (events.back() == "success" || events.back() == "failure"); }
};

// Each test runs with its own temporary home, clock and scripted connection, because the framework
// builds a new fixture object for every test. The download queue is the exception: it is one
// shared instance, and TearDown has to empty it.
class DownloadTest : public ::testing::Test {
protected:
    kit::test::ManualClockScope time;
    QTemporaryDir home;
    ScriptedConnection net;
    QString folder;

    void SetUp() override
    {
        kit::core::Paths::setHome(home.path());
        // The path is only put together here, not created. Tests that need a file in place
        // beforehand call write, which makes the folders; in the others the download itself has to
        // make them.
        folder = home.path() + "/Caches/img";
    }
    void TearDown() override
    {
        // A model left in the queue would be handed to the next test that asks for the same
        // address and folder, together with listeners that no longer exist.
        for (const auto& m : VYKDownloadingQueue::sharedInstance().arrayOfQueue())
            m->cancle();
    }
    static QString url(const QString& path) { return "http://127.0.0.1:8080/" + path; }
    static bool runUntil(const std::function<bool()>& pred) { return kit::core::RunLoop::main().runUntil(pred, 120); }
    // Listens, starts and waits for the outcome.
    static bool fetch(VYKFileDownLoadModel& m, Listener& l)
    {
        // The listener joins before the start, so it also hears a report that is made while
        // download() is still running, such as a refused file name.
        m.addDelegate(&l);
        m.download();
        return runUntil([&] { return l.ended(); });
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // The marker tells a missing file from an empty one when a comparison fails.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A failed ASSERT leaves only this helper and not the calling test, which runs on but is
    // marked as failed.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// While a download is queued, modelWithUrl hands out the same object for the same address and
// folder, and a further download() on it starts no second request. Each caller still gets its own
// report.
TEST_F(DownloadTest, CallersOfOneUrlAndFolderShareOneGet)
{
    // The delay keeps the first download running while the second and third callers join it.
    net.script("/a.png", ScriptedConnection::Answer::reply("PNGBYTES").after(1));
    Listener one, two, three;
    std::vector<std::shared_ptr<VYKFileDownLoadModel>> models;
    for (Listener* l : {&one, &two, &three}) {
        auto m = VYKFileDownLoadModel::modelWithUrl(url("a.png"), folder);
        m->addDelegate(l);
        m->download();
        models.push_back(m);
    }
    EXPECT_EQ(models[0], models[1]);
    EXPECT_EQ(models[0], models[2]);
    // Only the last listener to join is waited for, so the checks below also expect the first two
    // to have been told by then.
    ASSERT_TRUE(runUntil([&] { return three.ended(); }));
    EXPECT_EQ(net.requestCount(), 1u);
    for (Listener* l : {&one, &two, &three}) {
        EXPECT_EQ(l->events.back(), "success");
        EXPECT_EQ(l->data, QByteArray("PNGBYTES"));
    }
    EXPECT_EQ(read(folder + "/a.png"), QByteArray("PNGBYTES"));
    // The pair leaves the queue on success even though the test still holds the model, so a later
    // caller would start a new download instead of joining an ended one.
    EXPECT_FALSE(VYKDownloadingQueue::downloadModelWithURL(url("a.png"), folder));
    // Another folder is another download.
    EXPECT_NE(VYKFileDownLoadModel::modelWithUrl(url("a.png"), folder + "2"), models[0]);
}

TEST_F(DownloadTest, IllegalUrlCharactersAreEscapedAndPercentStays)
{
    net.script("", ScriptedConnection::Answer::reply("x"));
    auto m = VYKFileDownLoadModel::modelWithUrl(url("a b/图%20x.png"), folder);
    Listener l;
    ASSERT_TRUE(fetch(*m, l));
    ASSERT_EQ(net.requestCount(), 1u);
    // The space becomes %20 and 图 becomes its three UTF-8 bytes, %E5%9B%BE. The %20 already in the
    // text stays as it is; escaping its percent sign would give %2520 and ask for another
    // resource.
    EXPECT_EQ(net.records()[0].request.url.toEncoded(),
              QByteArray("http://127.0.0.1:8080/a%20b/%E5%9B%BE%20x.png"));
    EXPECT_EQ(net.records()[0].request.method, QByteArray("GET"));
    // The file is named after the address as the caller wrote it: 图 is not escaped and %20 is not
    // turned back into a space.
    EXPECT_EQ(read(folder + "/图%20x.png"), QByteArray("x"));
}

// The activity indicator is a single flag and not a count of running downloads. With ends at 1 and
// 5, the first end switches it off while the slow download is still loading.
TEST_F(DownloadTest, FirstDownloadToEndHidesTheActivityIndicator)
{
    net.script("/fast.png", ScriptedConnection::Answer::reply("x").after(1));
    net.script("/slow.png", ScriptedConnection::Answer::reply("y").after(5));
    auto fast = VYKFileDownLoadModel::modelWithUrl(url("fast.png"), folder);
    auto slow = VYKFileDownLoadModel::modelWithUrl(url("slow.png"), folder);
    Listener lf, ls;
    fast->addDelegate(&lf);
    slow->addDelegate(&ls);
    fast->download();
    slow->download();
    EXPECT_TRUE(QMXHTTPRequest::networkActivity());
    ASSERT_TRUE(runUntil([&] { return lf.ended(); }));
    EXPECT_FALSE(QMXHTTPRequest::networkActivity());
    EXPECT_TRUE(slow->isLoading());
    ASSERT_TRUE(runUntil([&] { return ls.ended(); }));
}

// No save name is set, so the part after the last slash, ImageCode.do, is filled in and can be
// read back from the model afterwards.
TEST_F(DownloadTest, EmptyNameSavesUnderTheLastPathComponent)
{
    net.script("/common/ImageCode.do", ScriptedConnection::Answer::reply("code"));
    auto m = VYKFileDownLoadModel::modelWithUrl(url("common/ImageCode.do"), folder);
    Listener l;
    ASSERT_TRUE(fetch(*m, l));
    EXPECT_EQ(m->saveNameString(), QString("ImageCode.do"));
    EXPECT_EQ(read(folder + "/ImageCode.do"), QByteArray("code"));
}

TEST_F(DownloadTest, StatusOutside2xxFailsAndWritesNothing)
{
    // Both ways of receiving are tried, in memory and through a .tmp file, since the body of an
    // error page must not reach the disk by either.
    for (const bool stream : {false, true}) {
        net.script("/gone.png", ScriptedConnection::Answer::reply("not found page", 404));
        auto m = VYKFileDownLoadModel::modelWithUrl(url("gone.png"), folder);
        m->setIsNeedOutputStream(stream);
        Listener l;
        // Starts as true, so the check below also fails when the handler is not called at all.
        bool completed = true;
        m->setCompletionHandler([&](bool ok) { completed = ok; });
        ASSERT_TRUE(fetch(*m, l));
        // The entire list is compared: the reply has a body, but no progress may be reported for
        // it.
        EXPECT_EQ(l.events, std::vector<std::string>{"failure"});
        ASSERT_TRUE(l.error);
        EXPECT_TRUE(l.error->contains("404")) << l.error->toStdString();
        EXPECT_FALSE(completed);
        EXPECT_FALSE(QFileInfo::exists(folder + "/gone.png"));
        EXPECT_FALSE(QFileInfo::exists(folder + "/gone.png.tmp"));
        EXPECT_FALSE(m->isLoading());
    }
}

TEST_F(DownloadTest, StreamGoesToTheTempFileAndIsMovedIntoPlace)
{
    // Two pieces of three bytes with a stated length of 6 give exactly two progress reports, 3/6
    // and 6/6.
    net.script("/big.bin", ScriptedConnection::Answer{ScriptedConnection::Answer::Mode::Reply, 200,
                                                      {{"Content-Length", "6"}}, {"abc", "def"}});
    // An older file already stands at the target, so the final move has to replace it.
    write(folder + "/big.bin", "older");
    auto m = VYKFileDownLoadModel::modelWithUrl(url("big.bin"), folder);
    m->setIsNeedOutputStream(true);
    Listener l;
    m->addDelegate(&l);
    m->download();
    // The temporary path is the target path plus .tmp, and it is known as soon as download()
    // returns.
    EXPECT_EQ(m->saveTempPath(), folder + "/big.bin.tmp");
    ASSERT_TRUE(runUntil([&] { return l.ended(); }));
    EXPECT_EQ(l.events, (std::vector<std::string>{"progress 3/6", "progress 6/6", "success"}));
    EXPECT_EQ(read(folder + "/big.bin"), QByteArray("abcdef"));
    EXPECT_FALSE(QFileInfo::exists(folder + "/big.bin.tmp"));
}

// One answer to a request that resumes after five stored bytes, with the file that should come of
// it.
struct ResumeCase {
    const char* name;
    int status;
    // An empty text means that the reply carries no Content-Range header.
    const char* contentRange;
    const char* expectedFile;  // nullptr: the download fails and no .tmp stays
};

class ResumeTest : public DownloadTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(ResumeTest, RangeIsSentAndTheAnswerAppendsOrReplaces)
{
    const ResumeCase& c = GetParam();
    // Five bytes are already stored, at offsets 0 to 4, so the request has to ask for everything
    // from offset 5: "bytes=5-".
    write(folder + "/r.bin.tmp", "12345");
    ScriptedConnection::HeaderList headers;
    if (*c.contentRange)
        headers.append(qMakePair(QByteArray("Content-Range"), QByteArray(c.contentRange)));
    // A 206 reply brings only the four missing bytes, any other status the whole ten-byte content.
    net.script("/r.bin", ScriptedConnection::Answer::reply(c.status == 206 ? "6789" : "0123456789", c.status, headers));
    auto m = VYKFileDownLoadModel::modelWithUrl(url("r.bin"), folder);
    m->setIsNeedOutputStream(true);
    m->setAllowResumeForFileDownloads(true);
    Listener l;
    ASSERT_TRUE(fetch(*m, l));
    ASSERT_EQ(net.requestCount(), 1u);
    const auto& request = net.records()[0].request;
    QByteArray range;
    for (const auto& [k, v] : request.headers)
        if (k == "Range")
            range = v;
    EXPECT_EQ(range, QByteArray("bytes=5-"));
    if (c.expectedFile) {
        EXPECT_EQ(l.events.back(), "success");
        EXPECT_EQ(read(folder + "/r.bin"), QByteArray(c.expectedFile));
    } else {
        EXPECT_EQ(l.events.back(), "failure");
        EXPECT_FALSE(QFileInfo::exists(folder + "/r.bin"));
    }
    // The temporary file is gone either way: moved into place on success, removed when the answer
    // cannot be joined to it.
    EXPECT_FALSE(QFileInfo::exists(folder + "/r.bin.tmp"));
}

// For "partial", the range starts at 5, right after the stored bytes, so 12345 and 6789 are
// joined. For "whole", status 200 means the full content, which replaces the stored bytes;
// appending would give 123450123456789. The last two fail because the range starts at 3, or
// because nothing says where the bytes belong.
INSTANTIATE_TEST_SUITE_P(Answers, ResumeTest,
                         ::testing::Values(ResumeCase{"partial", 206, "bytes 5-8/9", "123456789"},
                                           ResumeCase{"whole", 200, "", "0123456789"},
                                           ResumeCase{"elsewhere", 206, "bytes 3-6/9", nullptr},
                                           ResumeCase{"noRange", 206, "", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadTest, ConnectionFailureKeepsAResumablePartialFile)
{
    write(folder + "/k.bin.tmp", "123");
    net.script("/k.bin", ScriptedConnection::Answer::fail(kit::net::FailureKind::TimedOut, "timed out"));
    auto m = VYKFileDownLoadModel::modelWithUrl(url("k.bin"), folder);
    m->setIsNeedOutputStream(true);
    m->setAllowResumeForFileDownloads(true);
    Listener l;
    ASSERT_TRUE(fetch(*m, l));
    EXPECT_EQ(l.events.back(), "failure");
    // A lost connection says nothing against the bytes already stored, so they stay for a later
    // attempt, which could go on from offset 3. An unusable answer, in contrast, removes them.
    EXPECT_EQ(read(folder + "/k.bin.tmp"), QByteArray("123"));
}

TEST_F(DownloadTest, FailedMoveIsAFailureAndLeavesNoTempFile)
{
    // The inner folder keeps m.bin from being empty, so a plain removal of the folder fails as
    // well and the move cannot succeed.
    QDir().mkpath(folder + "/m.bin/inside");  // a folder in the way
    net.script("/m.bin", ScriptedConnection::Answer::reply("data"));
    auto m = VYKFileDownLoadModel::modelWithUrl(url("m.bin"), folder);
    m->setIsNeedOutputStream(true);
    Listener l;
    bool completed = true;
    m->setCompletionHandler([&](bool ok) { completed = ok; });
    ASSERT_TRUE(fetch(*m, l));
    EXPECT_EQ(l.events.back(), "failure");
    EXPECT_FALSE(completed);
    EXPECT_FALSE(QFileInfo::exists(folder + "/m.bin.tmp"));
    // A failed download has to leave the queue too, or the next caller would be given this ended
    // model.
    EXPECT_FALSE(VYKDownloadingQueue::contains(m.get()));
}

TEST_F(DownloadTest, NamesFromUrlsAreValidated)
{
    // The last components are empty, ".." and ".", none of which names a file: joined to the
    // folder they would point at the folder itself or at its parent.
    for (const char* path : {"dir/", "dir/..", "dir/."}) {
        net.script("", ScriptedConnection::Answer::reply("x"));
        auto m = VYKFileDownLoadModel::modelWithUrl(url(path), folder);
        Listener l;
        ASSERT_TRUE(fetch(*m, l)) << path;
        EXPECT_EQ(l.events.back(), "failure") << path;
        EXPECT_FALSE(VYKDownloadingQueue::contains(m.get()));
    }
    // The count stays at zero because the name is checked before anything is sent.
    EXPECT_EQ(net.requestCount(), 0u);
    auto named = VYKFileDownLoadModel::modelWithUrl(url("ok.png"), folder);
    // A name set by the caller is held to the same rule. From Caches/img this one would land one
    // level up, in Caches.
    named->setSaveNameString("../escape.png");
    Listener l;
    ASSERT_TRUE(fetch(*named, l));
    EXPECT_EQ(l.events.back(), "failure");
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/Caches/escape.png"));
}

TEST_F(DownloadTest, EmptyFolderKeepsTheContentInMemory)
{
    net.script("/mem.png", ScriptedConnection::Answer::reply("bytes"));
    auto m = VYKFileDownLoadModel::modelWithUrl(url("mem.png"), "");
    Listener l;
    ASSERT_TRUE(fetch(*m, l));
    EXPECT_EQ(l.events.back(), "success");
    EXPECT_EQ(l.data, QByteArray("bytes"));
    // An empty folder must not turn into a relative path, which would put the file in the current
    // directory.
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/mem.png"));
}

TEST_F(DownloadTest, CancelLeavesTheQueueQuietly)
{
    net.script("/slow.png", ScriptedConnection::Answer::reply("x").after(10));
    auto m = VYKFileDownLoadModel::modelWithUrl(url("slow.png"), folder);
    Listener l;
    bool called = false;
    m->setCompletionHandler([&](bool) { called = true; });
    m->addDelegate(&l);
    m->download();
    // Without an argument the whole download is stopped, and neither the listeners nor the
    // completion handler hear of it.
    m->cancle();
    EXPECT_FALSE(m->isLoading());
    // The cancelled model has left the queue at once, so the same address and folder give a new
    // object.
    EXPECT_NE(VYKFileDownLoadModel::modelWithUrl(url("slow.png"), folder), m);
    // The clock moves past the scripted delay of 10, so a reply that was still pending would
    // arrive now and show up in the checks below.
    time.advance(20);
    kit::core::RunLoop::main().runDue();
    EXPECT_TRUE(l.events.empty());
    EXPECT_FALSE(called);
    EXPECT_EQ(net.records()[0].end, ScriptedConnection::End::Cancelled);
}

TEST_F(DownloadTest, OneCallersCancelDetachesOnlyThatCaller)
{
    net.script("/shared.png", ScriptedConnection::Answer::reply("pic").after(1));
    auto m = VYKFileDownLoadModel::modelWithUrl(url("shared.png"), folder);
    Listener leaving, staying;
    m->addDelegate(&leaving);
    m->addDelegate(&staying);
    m->download();
    // With a listener as argument only that listener is taken off; the request goes on for as long
    // as someone else is waiting.
    m->cancle(&leaving);
    EXPECT_TRUE(m->isLoading());
    ASSERT_TRUE(runUntil([&] { return staying.ended(); }));
    EXPECT_TRUE(leaving.events.empty());
    EXPECT_EQ(staying.events.back(), "success");
    // Cancelling after the end is allowed and sends nothing new.
    m->cancle(&staying);
    EXPECT_EQ(net.requestCount(), 1u);
}

TEST_F(DownloadTest, DeadListenerIsSkipped)
{
    net.script("/d.png", ScriptedConnection::Answer::reply("pic").after(1));
    auto m = VYKFileDownLoadModel::modelWithUrl(url("d.png"), folder);
    Listener alive;
    {
        // This listener is destroyed without being taken off the model, which has to notice that
        // by itself. Afterwards it counts one delegate, the living one.
        Listener gone;
        m->addDelegate(&gone);
    }
    ASSERT_TRUE(fetch(*m, alive));
    EXPECT_EQ(m->delegateCount(), 1u);
}

TEST_F(DownloadTest, ArchiveDownloadChecksAndLeavesTheQueue)
{
    // The test for an archive goes by the extension and ignores case. It accepts zip and zipx, but
    // not a bare "zip" without a dot, nor a shorter ending such as zi.
    EXPECT_TRUE(ZipFileDownloadModel::isZip("theme.ZIP"));
    EXPECT_TRUE(ZipFileDownloadModel::isZip("a.b.zipx"));
    EXPECT_FALSE(ZipFileDownloadModel::isZip("zip"));
    EXPECT_FALSE(ZipFileDownloadModel::isZip("a.zi"));

    net.script("/theme.png", ScriptedConnection::Answer::reply("x"));
    auto m = VYKFileDownLoadModel::modelWithUrl<ZipFileDownloadModel>(url("theme.png"), folder);
    Listener l;
    m->addDelegate(&l);
    m->download();
    // The refusal arrives as an unzip report, which ended() does not count, so the test waits for
    // the first event of any kind.
    ASSERT_TRUE(runUntil([&] { return !l.events.empty(); }));
    EXPECT_EQ(l.events.back(), "unzip failed: 下载文件非zip格式");
    EXPECT_FALSE(VYKDownloadingQueue::contains(m.get()));
}

}  // namespace
