/*
 * Plays an encoded command through an audio port and turns the recorded input into an answer that
 * a worker polls for. playCmd clears the receive state and starts the output, whose callback
 * drains the play buffer; the input callback decodes each buffer and sets either received or
 * askPrevious. recv turns those flags, the elapsed time and the try count into one receive code.
 * startRecording comes before the first playCmd of an exchange, because it resets the try count
 * that playCmd raises. Separate mutexes guard the play buffer, the decoders, the answer bytes and
 * the input count.
 */
#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioSession.h"

#include "ZozurEvoLib/QWVTransmission/Transmission/Audio/QWVAudioSessionCode.h"
#include "kit/core/LogSink.h"
#include "kit/core/Paths.h"
#include "kit/core/RunLoop.h"
#include "kit/media/QtAudioPort.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

std::mutex g_sharedMutex;
std::shared_ptr<QWVAudioSession> g_shared;
QWVAudioSession::PortFactory g_portFactory;
std::function<void(double)> g_pause;
std::atomic<bool> g_outputFileRemoved{false};
std::atomic<bool> g_inputFileRemoved{false};

// The capture switch is off: the first callback of each direction only
// removes what an earlier capture left.
void removeCaptureOnce(std::atomic<bool>& flag, const char* name)
{
    // exchange hands back the old value, so one caller alone gets past this line, even with
    // several sessions or overlapping callbacks.
    if (flag.exchange(true))
        return;
    QFile::remove(kit::core::Paths::documents() + QLatin1Char('/') + QLatin1String(name));
}

constexpr std::uint32_t code(QWVAudioSessionCode c)
{
    return QWVValue(c);
}

}  // namespace

void QWVAudioSession::setPortFactory(PortFactory factory)
{
    std::lock_guard lock(g_sharedMutex);
    g_portFactory = std::move(factory);
}

void QWVAudioSession::setPause(std::function<void(double)> pause)
{
    std::lock_guard lock(g_sharedMutex);
    g_pause = std::move(pause);
}

void QWVAudioSession::pause(double seconds)
{
    std::function<void(double)> p;
    {
        // The function is copied under the lock and called outside it, so a long pause does not
        // hold up other threads that need the shared session.
        std::lock_guard lock(g_sharedMutex);
        p = g_pause;
    }
    if (p)
        p(seconds);
    else if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::shared_ptr<QWVAudioSession> QWVAudioSession::shareAduioSession()
{
    std::lock_guard lock(g_sharedMutex);
    if (!g_shared) {
        // The factory runs with g_sharedMutex held, so it must not call back into setPortFactory,
        // pause, current or shareAduioSession: the mutex is not recursive.
        std::shared_ptr<kit::media::AudioPort> port =
            g_portFactory ? g_portFactory() : std::make_shared<kit::media::QtAudioPort>();
        g_shared.reset(new QWVAudioSession(std::move(port)));
    }
    return g_shared;
}

std::shared_ptr<QWVAudioSession> QWVAudioSession::current()
{
    std::lock_guard lock(g_sharedMutex);
    return g_shared;
}

void QWVAudioSession::releaseAduioSession()
{
    // Declared before the lock, so it is destroyed after the unlock: if this was the last
    // reference, the destructor closes the port without holding g_sharedMutex.
    std::shared_ptr<QWVAudioSession> dropped;
    std::lock_guard lock(g_sharedMutex);
    dropped = std::move(g_shared);
}

std::uint64_t QWVAudioSession::GetTickCount()
{
    return static_cast<std::uint64_t>(std::llround(kit::core::RunLoop::main().clock().now() * 1000.0));
}

QWVAudioSession::QWVAudioSession(std::shared_ptr<kit::media::AudioPort> port) : port_(std::move(port))
{
    SetupSend();
    SetupRecv();
}

QWVAudioSession::~QWVAudioSession()
{
    // Set before the port closes, so that a buffer delivered during the close is dropped at the
    // top of RecvCallback.
    state_.tearingDown = 1;
    if (port_)
        port_->close();
}

void QWVAudioSession::SetupSend()
{
    // The port opens both directions at once (SetupRecv).
}

void QWVAudioSession::SetupRecv()
{
    if (!port_) {
        kit::core::LogSink::write(QStringLiteral("audio session: no sound card"));
        return;
    }
    kit::media::AudioPort::Config config;
    config.outputRate = kOutputRate;
    config.inputRate = kInputRate;
    config.bufferBytes = kBufferBytes;
    config.bufferCount = kBuffers;
    portOpen_ = port_->open(config, [this](const std::int16_t* s, std::size_t n) { RecvCallback(s, n); });
    if (!portOpen_) {
        // Playing and recording then fail through time-outs.
        kit::core::LogSink::write(QStringLiteral("audio session: the sound card cannot be opened"));
        return;
    }
    port_->setOutputVolume(1.0);
}

std::uint32_t QWVAudioSession::playCmd(const std::vector<std::uint8_t>& samples, std::uint32_t timeoutMs,
                                       bool isGetPreResult)
{
    {
        std::lock_guard lock(playMutex_);
        mPlayBuffer.assign(samples.begin(), samples.end());
        mPlayBufferLen = static_cast<std::uint32_t>(mPlayBuffer.size());
        mPlayPtr = 0;
        mIsDone = 0;
    }
    buffersQueued_ = 0;
    {
        std::lock_guard lock(state_.dataMutex);
        state_.data.fill(0);
        state_.length = 0;
    }
    // The old answer and flags are cleared before the output starts; otherwise recv could take the
    // previous command's result for this one's.
    state_.received = 0;
    state_.timedOut = 0;
    state_.askPrevious = 0;
    state_.timeoutMs = timeoutMs;
    state_.startTick = GetTickCount();
    // Asking again for the previous result does not use up a try.
    if (!isGetPreResult)
        ++state_.playCount;
    if (!portOpen_)
        return 1;
    if (port_->systemVolume() < 0.89) {
        port_->setSystemVolume(0.9);
        port_->setOutputVolume(port_->systemVolume());
    }
    return port_->play([this](std::int16_t* b, std::size_t c) { return SendBufferCallback(b, c); }) ? 0 : 1;
}

std::size_t QWVAudioSession::SendBufferCallback(std::int16_t* buffer, std::size_t capacity)
{
    removeCaptureOnce(g_outputFileRemoved, "send.pcm");
    std::lock_guard lock(playMutex_);
    if (mIsDone)
        return 0;
    // Counts bytes, two to a sample, and the mask drops an odd last byte. A command of 5000 bytes
    // with room for 2048 samples goes out as 4096 bytes, then 904, then 0, which ends the play.
    const std::uint32_t n =
        std::min<std::uint32_t>({mPlayBufferLen - mPlayPtr, static_cast<std::uint32_t>(kBufferBytes),
                                 static_cast<std::uint32_t>(capacity * 2)})
        & ~1u;
    if (n == 0) {
        mPlayPtr = 0;
        mPlayBufferLen = 0;
        mIsDone = 1;
        return 0;
    }
    for (std::uint32_t i = 0; i < n; i += 2) {
        const auto lo = mPlayBuffer[mPlayPtr + i];
        const auto hi = mPlayBuffer[mPlayPtr + i + 1];
        // The low byte comes first: 0x34 0x12 becomes 0x1234.
        buffer[i / 2] = static_cast<std::int16_t>(static_cast<std::uint16_t>(lo | (hi << 8)));
    }
    mPlayPtr += n;
    ++buffersQueued_;
    return n / 2;
}

void QWVAudioSession::RecvCallback(const std::int16_t* samples, std::size_t count)
{
    if (state_.tearingDown || count == 0)
        return;
    removeCaptureOnce(g_inputFileRemoved, "recv.pcm");
    std::array<std::uint8_t, AudioModemDecoder::kAnswerCapacity> answer{};
    std::uint32_t length = AudioModemDecoder::kAnswerCapacity;
    AudioModemCode result;
    {
        std::lock_guard lock(decodeMutex_);
        result = decoders_.decode(std::span<const std::int16_t>(samples, count), answer.data(), &length);
    }
    if (result == AudioModemCode::NoStart || result == AudioModemCode::CheckFailed) {
        // After the last allowed try there is no replay to listen for, so the input is paused.
        if (state_.playCount >= state_.maxTries)
            port_->pauseInput();
        state_.timeoutMs = 0;
        setGetPreResult();
    } else if (result == AudioModemCode::Ok && length > 0) {
        port_->pauseInput();
        state_.timeoutMs = 0;
        {
            std::lock_guard lock(state_.dataMutex);
            state_.data.fill(0);
            const std::size_t n = std::min<std::size_t>(length, state_.data.size());
            std::memcpy(state_.data.data(), answer.data(), n);
            state_.length = n;
        }
        // Raised after the bytes and length are stored, because recv tests this flag without
        // taking dataMutex.
        state_.received = 1;
    }
    {
        // Counted whatever the decoders returned, and after the state has changed, so a woken
        // worker finds the new state on its next poll.
        std::lock_guard lock(inputMutex_);
        ++inputBuffers_;
    }
    inputArrived_.notify_all();
}

void QWVAudioSession::startRecording(std::uint64_t tries)
{
    state_.received = 0;
    state_.askPrevious = 0;
    state_.timedOut = 0;
    state_.timeoutMs = 0;
    state_.maxTries = tries;
    state_.playCount = 0;
    {
        // Counters and decoders are reset before the input starts, since its callback uses both.
        std::lock_guard lock(decodeMutex_);
        decoders_.reset();
    }
    if (portOpen_)
        port_->startInput();
}

void QWVAudioSession::stopRecording()
{
    if (portOpen_)
        port_->stopInput();
    state_.stopTime = GetTickCount();
}

void QWVAudioSession::pauseRecording()
{
    state_.received = 0;
    {
        std::lock_guard lock(state_.dataMutex);
        state_.data.fill(0);
        state_.length = 0;
    }
    if (portOpen_)
        port_->pauseInput();
}

void QWVAudioSession::recoverRecording()
{
    // Unlike startRecording, this keeps the tries, flags and decoders, so the exchange goes on
    // where it was paused.
    if (portOpen_)
        port_->startInput();
}

bool QWVAudioSession::getData(std::uint8_t* dest, std::uint32_t* recvLength)
{
    if (!state_.received)
        return false;
    std::lock_guard lock(state_.dataMutex);
    if (state_.length == 0)
        return false;
    std::memcpy(dest, state_.data.data(), static_cast<std::size_t>(state_.length));
    *recvLength = static_cast<std::uint32_t>(state_.length);
    // A zero length marks the answer as taken: a second call returns false and leaves dest and
    // recvLength untouched.
    state_.length = 0;
    return true;
}

std::uint32_t QWVAudioSession::recv(std::uint8_t* dest, std::uint32_t* recvLength, bool isHandshake,
                                    bool isGetPreResult, bool isAppendHeader)
{
    // The limit itself still counts as in time: with 500 ms, the try times out from 501. The flag
    // is only looked at further down, so an answer that has arrived wins over a time-out.
    if (GetTickCount() - state_.startTick > state_.timeoutMs)
        state_.timedOut = 1;
    if (state_.received) {
        std::array<std::uint8_t, kAnswerBytes> a{};
        std::uint32_t n = 0;
        getData(a.data(), &n);
        // A consumed answer is not waiting any more: a short one is a bad
        // answer, so that the worker asks again instead of polling it forever.
        state_.received = 0;
        if (n < 2)
            return code(QWVAudioSessionCode::BadAnswer);
        if (a[0] != 0x5F) {
            pause(0.1);
            return code(QWVAudioSessionCode::BadAnswer);
        }
        if (isAppendHeader) {
            // The length has ten bits, the low two of a[1] above a[2]: 0x81 0x05 gives 0x105 =
            // 261.
            std::uint32_t l = ((a[1] & 0x03u) << 8) | a[2];
            if (isHandshake) {
                // A handshake answer may carry a second part, its size in a[8]. With l = 6 and
                // a[8] = 10 at least 20 bytes are needed; l becomes 17, which matches the l + 3
                // test below.
                if (n > 8 && n >= l + a[8] + 4)
                    l += a[8] + 1u;
            } else if (isGetPreResult && l >= 6 && n < l - 3) {
                const std::uint32_t shorter = l - 6;
                a[1] = static_cast<std::uint8_t>((a[1] & 0xFC) | ((shorter >> 8) & 0x03));
                a[2] = static_cast<std::uint8_t>(shorter & 0xFF);
                l = shorter;
            }
            if (n < l + 3 || l < 4 || (a[3] == 2 && a[4] == 0xFF))
                return code(QWVAudioSessionCode::BadAnswer);
        }
        std::memcpy(dest, a.data(), n);
        *recvLength = n;
        return code(QWVAudioSessionCode::Ok);
    }
    // The flag stays set after this return; playCmd or startRecording clears it.
    if (state_.askPrevious)
        return code(QWVAudioSessionCode::AskPrevious);
    if (!state_.timedOut)
        return code(QWVAudioSessionCode::Waiting);
    // With three tries, a time-out of the first or second play asks for another, and that of the
    // third ends the exchange.
    if (state_.playCount < state_.maxTries)
        return code(QWVAudioSessionCode::TryTimedOut);
    if (portOpen_)
        port_->pauseInput();
    return code(QWVAudioSessionCode::NoTriesLeft);
}

std::uint64_t QWVAudioSession::inputCount()
{
    std::lock_guard lock(inputMutex_);
    return inputBuffers_;
}

void QWVAudioSession::waitForInput(std::uint64_t seen)
{
    std::unique_lock lock(inputMutex_);
    waiting_ = true;
    waitingFor_ = seen;
    // The caller passes a count it read earlier. If a buffer has arrived since then, the condition
    // already holds and the wait returns at once, so no wake-up is lost.
    inputArrived_.wait_for(lock, std::chrono::milliseconds(5), [&] { return inputBuffers_ != seen; });
    waiting_ = false;
}

bool QWVAudioSession::isWaitingForNextInput()
{
    std::lock_guard lock(inputMutex_);
    // waiting_ stays true until the woken worker gets the lock back; comparing the counts keeps
    // that moment from passing as idle.
    return waiting_ && waitingFor_ == inputBuffers_;
}
