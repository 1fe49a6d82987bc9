// The client and the keysim program as two processes joined by PCM pipes:
// the key's identity, a PIN verify and one signature over the sound path,
// in real time.

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioManager.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioSession.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVAudioTransport.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/QWVTransmitFlags.h"
#include "ZozurEvoLib/QWVTransmission/Transmission/monitor.h"
#include "ZozurEvoLib/baseAPI/QWVSignUi.h"
#include "kit/core/Settings.h"
#include "kit/test/ScriptedAudioRoute.h"
#include "kit/test/SettingsScope.h"
#include "tests/ZozurEvoLib/QWVTransmission/Transmission/KeySteps.h"
#include "kit/media/StreamAudioPort.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <csignal>
#include <cstdio>
#include <mutex>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The keysim program on pipes: stdin the phone's samples, stdout the answers,
// stderr its maker key and then its trace.
class KeysimProcess {
public:
    KeysimProcess()
    {
        int in[2], out[2], err[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            // All six originals go once they are duplicated. A copy of in[1] left open in the
            // child would keep its own standard input from reaching end of file, and the
            // destructor's waitpid would not return.
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
                ::close(fd);
            ::execl(KEYSIM_PROGRAM, KEYSIM_PROGRAM, "--pcm-in", "-", "--pcm-out", "-", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        toKey_ = in[1];
        fromKey_ = out[0];
        errors_ = ::fdopen(err[0], "r");
        // Started last, in the body, so errors_ is set and the mutex, condition variable and line
        // list, though declared after reader_, already exist when the thread uses them.
        reader_ = std::thread([this] { readErrors(); });
    }

    // The steps form a chain: closing toKey_ gives the program end of file, its exit closes the
    // last writing end of the error pipe, fgets then returns null and the reader can be joined.
    // errors_ is closed only after the join because the reader thread reads from it; fclose also
    // closes the descriptor beneath.
    ~KeysimProcess()
    {
        if (toKey_ >= 0)
            ::close(toKey_);  // end of input: the program ends
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (reader_.joinable())
            reader_.join();
        if (errors_)
            std::fclose(errors_);
        if (fromKey_ >= 0)
            ::close(fromKey_);
    }

    // True once the fork worked, even if execl then failed. In that case the child exits with 127,
    // the reader meets end of file and waitForLine answers an empty string, so the modulus size
    // check fails instead of the test hanging.
    bool started() const { return pid_ > 0 && errors_; }
    int toKey() const { return toKey_; }
    int fromKey() const { return fromKey_; }

    // Waits for the line that starts with `head` and answers its rest.
    QString waitForLine(const QString& head)
    {
        std::unique_lock lock(mutex_);
        // ended_ is part of the condition so that a program that ends without printing the line
        // releases the waiter; find then gives -1 and the answer is empty.
        cv_.wait(lock, [&] { return ended_ || find(head) >= 0; });
        const int i = find(head);
        return i < 0 ? QString() : lines_[i].mid(head.size()).trimmed();
    }
    QStringList lines()
    {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    int find(const QString& head) const
    {
        for (int i = 0; i < lines_.size(); ++i)
            if (lines_[i].startsWith(head))
                return i;
        return -1;
    }
    void readErrors()
    {
        char line[4096];
        // fgets blocks without the mutex held, so lines() and waitForLine() stay usable while the
        // program is silent. One call takes at most 4095 characters; a longer line would be stored
        // as several entries.
        while (std::fgets(line, sizeof line, errors_)) {
            std::lock_guard lock(mutex_);
            lines_ << QString::fromUtf8(line).trimmed();
            cv_.notify_all();
        }
        std::lock_guard lock(mutex_);
        ended_ = true;
        cv_.notify_all();
    }

    pid_t pid_ = -1;
    int toKey_ = -1;
    int fromKey_ = -1;
    FILE* errors_ = nullptr;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable cv_;
    QStringList lines_;
    bool ended_ = false;
};

TEST(KeysimProcess, TheClientSignsOnceOverThePcmPipes)
{
    // Writing to a program that has already ended would raise SIGPIPE and kill the test run; with
    // the signal ignored the write fails with EPIPE instead.
    std::signal(SIGPIPE, SIG_IGN);
    kit::test::SettingsScope settings;
    KeysimProcess key;
    ASSERT_TRUE(key.started());
    const QString modulus = key.waitForLine(QStringLiteral("maker key modulus:"));
    const QString exponent = key.waitForLine(QStringLiteral("maker key exponent:"));
    ASSERT_EQ(modulus.size(), 256);
    auto& s = kit::core::Settings::shared();
    s.set(QStringLiteral("zozur.channel.makerModulus"), QStringLiteral("hex:") + modulus);
    s.set(QStringLiteral("zozur.channel.makerExponent"), QStringLiteral("hex:") + exponent);

    kit::media::StreamAudioPort port(key.toKey(), key.fromKey());
    kit::test::ScriptedAudioRoute route(kit::media::AudioRoute::HeadsetWithMicrophone);
    QWVAudioManager::setLoopThread(std::this_thread::get_id());
    // The port lives on this stack frame, so the shared pointer gets a deleter that does nothing;
    // a default one would delete a local variable.
    QWVAudioSession::setPortFactory([&port] { return std::shared_ptr<kit::media::AudioPort>(&port, [](auto*) {}); });
    monitor::setRouteSource(&route);
    setTransmitType(2);
    monitor::theMonitor().startMonitor();
    QWVAudioTransport transport;
    QWVTransport::setShared(&transport);
    QWVSignUi::setHooks({{}, {}, [] {}, [] {}});

    std::uint8_t id[12];
    // Holds the buffer's capacity going in and the identity's length coming out, which the
    // comparison below relies on.
    std::uint32_t idLen = sizeof id;
    EXPECT_EQ(getDeviceID_Multi(id, &idLen), 0u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(id), idLen), s.string(QStringLiteral("keysim.identity")).toLatin1());

    _PUBLIC_INFO_ST info;
    ASSERT_EQ(keysteps::readPublicInfo(info), 0u);
    ASSERT_EQ(keysteps::verifyPin(s.string(QStringLiteral("keysim.pin")).toUtf8()), 0u);
    // The part between the show tags is what the key is expected to display; the last check looks
    // for it as a whole line of the program's trace.
    const QByteArray message = QByteArrayLiteral("<show>pay 88.00</show>to 6222 0000 4242");
    QByteArray signature;
    EXPECT_EQ(keysteps::sign(info, message, signature), 0u);
    EXPECT_TRUE(keysteps::verifiesWith(info.cert, message, signature));

    // The shared transport is a local of this test, so the global pointer is cleared before it
    // goes out of scope.
    QWVTransport::setShared(nullptr);
    QWVAudioSession::releaseAduioSession();
    QWVAudioSession::setPortFactory({});
    monitor::setRouteSource(nullptr);
    QWVSignUi::setHooks({});
    EXPECT_TRUE(key.lines().contains(QStringLiteral("show: pay 88.00")));
}

}  // namespace
