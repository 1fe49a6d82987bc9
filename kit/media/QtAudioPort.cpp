/*
 * Plays and records 16-bit mono sound through Qt's default devices, which are created, used and
 * destroyed on one private thread. Callers reach that thread through Impl::run, which blocks until
 * the work is done, while flags and volumes are atomics. Output is pulled: the sink reads from an
 * AudioPullDevice wrapping the caller's fill. Input is pushed: readyRead leads to readInput, which
 * cuts the stream into equal buffers for the handler. open must succeed before play or startInput
 * can.
 */
#include "kit/media/QtAudioPort.h"

#include "kit/media/AudioPullDevice.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

namespace kit::media {

namespace {

QAudioFormat monoFormat(int rate)
{
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(1);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

}  // namespace

struct QtAudioPort::Impl {
    QThread thread;
    QObject* context = nullptr;  // lives on `thread`
    // Written by open on the device thread, where readInput and play read it.
    Config config;
    // Guards input, which open and close replace on the caller's thread while readInput calls it
    // on the device thread.
    std::mutex inputMutex;
    Input input;
    std::atomic<bool> listening{false};
    // Applied to the samples themselves in play's wrapper, whereas level is the sink's own volume.
    std::atomic<double> gain{1.0};
    std::atomic<double> level{1.0};
    std::unique_ptr<QAudioSink> sink;
    std::unique_ptr<QAudioSource> source;
    std::unique_ptr<AudioPullDevice> pull;
    // Belongs to source; null means the input has to be started afresh.
    QIODevice* in = nullptr;
    // Samples left over from the last read, less than one buffer once readInput returns.
    std::vector<std::int16_t> pending;

    // Runs fn on the devices' thread and waits for it.
    template <class F>
    void run(F fn)
    {
        // A blocking queued call from the device thread to itself would wait forever, so it runs
        // directly there.
        if (QThread::currentThread() == &thread)
            fn();
        else
            QMetaObject::invokeMethod(context, fn, Qt::BlockingQueuedConnection);
    }

    // Hands over whole buffers only. With bufferBytes 4096 a buffer is 2048 samples; a read of
    // 5000 bytes adds 2500, so one buffer goes out and 452 samples wait in pending.
    void readInput()
    {
        if (!in)
            return;
        const QByteArray bytes = in->readAll();
        const std::size_t perBuffer = std::max<std::size_t>(config.bufferBytes / 2, 1);
        const auto* s = reinterpret_cast<const std::int16_t*>(bytes.constData());
        pending.insert(pending.end(), s, s + bytes.size() / 2);
        std::size_t at = 0;
        while (pending.size() - at >= perBuffer) {
            // Checked for each buffer, so a pauseInput from inside the handler takes effect at the
            // next one. Buffers that come while paused are dropped, not saved up.
            if (listening.load()) {
                std::lock_guard lock(inputMutex);
                if (input)
                    input(pending.data() + at, perBuffer);
            }
            at += perBuffer;
        }
        pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(at));
    }

    // Must run on the device thread. The sink goes before pull, because it reads from pull until
    // it is stopped.
    void teardown()
    {
        listening = false;
        if (sink)
            sink->stop();
        if (source)
            source->stop();
        in = nullptr;
        sink.reset();
        source.reset();
        pull.reset();
        pending.clear();
    }
};

QtAudioPort::QtAudioPort() : d_(std::make_unique<Impl>())
{
    d_->context = new QObject;
    d_->context->moveToThread(&d_->thread);
    d_->thread.start();
}

QtAudioPort::~QtAudioPort()
{
    close();
    // The context lives on the device thread, so it is deleted there, while the event loop still
    // runs; quit comes after.
    d_->run([this] { delete d_->context; });
    d_->context = nullptr;
    d_->thread.quit();
    d_->thread.wait();
}

// On failure no device exists, so play and startInput return false as well.
bool QtAudioPort::open(const Config& config, Input input)
{
    close();
    {
        std::lock_guard lock(d_->inputMutex);
        d_->input = std::move(input);
    }
    bool ok = false;
    // Capturing locals by reference is sound because run returns only after the lambda has
    // finished.
    d_->run([&] {
        d_->config = config;
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        const QAudioDevice inputDevice = QMediaDevices::defaultAudioInput();
        const QAudioFormat outFormat = monoFormat(config.outputRate);
        const QAudioFormat inFormat = monoFormat(config.inputRate);
        if (output.isNull() || inputDevice.isNull() || !output.isFormatSupported(outFormat)
            || !inputDevice.isFormatSupported(inFormat))
            return;
        d_->sink = std::make_unique<QAudioSink>(output, outFormat);
        d_->sink->setBufferSize(static_cast<qsizetype>(config.bufferBytes) * config.bufferCount);
        // Brings in a level set before the device existed.
        d_->sink->setVolume(d_->level.load());
        Impl* d = d_.get();
        QObject::connect(d_->sink.get(), &QAudioSink::stateChanged, d_->context, [d](QAudio::State s) {
            // The last buffer has been played: the output stops by itself.
            if (s == QAudio::IdleState && d->pull && d->pull->done() && d->sink)
                d->sink->stop();
        });
        d_->source = std::make_unique<QAudioSource>(inputDevice, inFormat);
        d_->source->setBufferSize(static_cast<qsizetype>(config.bufferBytes) * config.bufferCount);
        ok = true;
    });
    return ok;
}

void QtAudioPort::close()
{
    d_->run([this] { d_->teardown(); });
    std::lock_guard lock(d_->inputMutex);
    d_->input = nullptr;
}

bool QtAudioPort::play(Fill fill)
{
    bool ok = false;
    d_->run([&] {
        if (!d_->sink)
            return;
        // The sink must let go of the old pull device before the assignment below destroys it.
        d_->sink->stop();
        Impl* d = d_.get();
        // The gain is read at each fill, so a change is heard from the next fill on. At 0.5 a
        // sample of 1001 becomes lround(500.5) = 501; at 1.0 the samples pass untouched.
        auto scaled = [d, fill = std::move(fill)](std::int16_t* buffer, std::size_t capacity) {
            const std::size_t n = fill ? fill(buffer, capacity) : 0;
            const double g = d->gain.load();
            if (g < 1.0)
                for (std::size_t i = 0; i < n; ++i)
                    buffer[i] = static_cast<std::int16_t>(std::lround(buffer[i] * g));
            return n;
        };
        d_->pull = std::make_unique<AudioPullDevice>(std::move(scaled), d_->config.bufferBytes);
        d_->pull->open(QIODevice::ReadOnly);
        d_->sink->start(d_->pull.get());
        ok = d_->sink->error() == QAudio::NoError;
    });
    return ok;
}

bool QtAudioPort::startInput()
{
    bool ok = false;
    d_->run([&] {
        if (!d_->source)
            return;
        // After pauseInput the device is still open and connected, so it is not started or
        // connected again.
        if (!d_->in) {
            d_->in = d_->source->start();
            if (!d_->in)
                return;
            Impl* d = d_.get();
            QObject::connect(d_->in, &QIODevice::readyRead, d_->context, [d] { d->readInput(); });
        } else {
            d_->source->resume();
        }
        d_->listening = true;
        ok = true;
    });
    return ok;
}

void QtAudioPort::pauseInput()
{
    // Called from inside the input handler as well: no waiting on the thread.
    d_->listening = false;
}

void QtAudioPort::stopInput()
{
    // Cleared before the blocking call, so buffers read in the meantime are already dropped.
    d_->listening = false;
    d_->run([this] {
        if (d_->source)
            d_->source->stop();
        d_->in = nullptr;
        // Otherwise the next start would begin with the tail of this recording.
        d_->pending.clear();
    });
}

double QtAudioPort::outputVolume() const
{
    return d_->gain.load();
}

void QtAudioPort::setOutputVolume(double volume)
{
    d_->gain = std::clamp(volume, 0.0, 1.0);
}

double QtAudioPort::systemVolume() const
{
    return d_->level.load();
}

void QtAudioPort::setSystemVolume(double volume)
{
    // Stored first, so without a sink the value waits for the next open.
    d_->level = std::clamp(volume, 0.0, 1.0);
    d_->run([this] {
        if (d_->sink)
            d_->sink->setVolume(d_->level.load());
    });
}

}  // namespace kit::media
