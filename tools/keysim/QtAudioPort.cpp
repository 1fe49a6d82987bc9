/*
 * Records the phone's sound, passes it to the simulated key and plays the answers, all from Qt's
 * event loop and so without locks. readInput() runs when the source has bytes, appends the answers
 * to the queue and calls pump(), which writes what the sink has room for. A 10 ms timer calls
 * pump() again for what did not fit.
 */
#include "tools/keysim/QtAudioPort.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QMediaDevices>

namespace keysim {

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

QtAudioPort::QtAudioPort(KeyDevice& device) : device_(device)
{
    pumpTimer_.setInterval(10);
    QObject::connect(&pumpTimer_, &QTimer::timeout, &context_, [this] { pump(); });
}

QtAudioPort::~QtAudioPort()
{
    stop();
}

bool QtAudioPort::start()
{
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    const QAudioFormat inFormat = monoFormat(44100);
    const QAudioFormat outFormat = monoFormat(48000);
    if (input.isNull() || output.isNull() || !input.isFormatSupported(inFormat) || !output.isFormatSupported(outFormat))
        return false;
    source_ = std::make_unique<QAudioSource>(input, inFormat);
    sink_ = std::make_unique<QAudioSink>(output, outFormat);
    out_ = sink_->start();
    in_ = source_->start();
    // Opening can fail even when the format is supported; stop() then also closes the device that
    // did open.
    if (!in_ || !out_) {
        stop();
        return false;
    }
    QObject::connect(in_, &QIODevice::readyRead, &context_, [this] { readInput(); });
    pumpTimer_.start();
    device_.sim().trace().add(QStringLiteral("audio: listening on %1, answering on %2")
                                  .arg(input.description(), output.description()));
    return true;
}

void QtAudioPort::stop()
{
    pumpTimer_.stop();
    queue_.clear();
    sent_ = 0;
    if (source_)
        source_->stop();
    if (sink_)
        sink_->stop();
    // These devices belong to the sink and the source, so the pointers are cleared before their
    // owners are destroyed.
    in_ = nullptr;
    out_ = nullptr;
    source_.reset();
    sink_.reset();
}

void QtAudioPort::readInput()
{
    if (!in_ || !out_)
        return;
    // Whole samples only; an odd byte waits for the next read.
    const qint64 available = in_->bytesAvailable() & ~qint64(1);
    if (available <= 0)
        return;
    // At most 65536 bytes, or 32768 samples, are taken in one go; more stays in the device for a
    // later read.
    const QByteArray bytes = in_->read(std::min<qint64>(available, 1 << 16));
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.constData());
    for (const auto& answer : device_.hear(samples, static_cast<std::size_t>(bytes.size() / 2))) {
        // An answer with no delay of its own is preceded by 0.02 s of silence, 960 samples.
        queue_.insert(queue_.end(), static_cast<std::size_t>((0.02 + answer.delaySeconds) * 48000), std::int16_t(0));
        queue_.insert(queue_.end(), answer.samples.begin(), answer.samples.end());
    }
    pump();
}

void QtAudioPort::pump()
{
    if (!out_ || !sink_ || sent_ == queue_.size())
        return;
    const auto room = static_cast<std::size_t>(std::max<qint64>(sink_->bytesFree(), 0) / 2);
    // With 5000 samples queued, 3000 sent and 2400 bytes free, room is 1200 and sent_ moves to
    // 4200 if all is written.
    const std::size_t n = std::min(room, queue_.size() - sent_);
    if (n == 0)
        return;
    const qint64 written = out_->write(reinterpret_cast<const char*>(queue_.data() + sent_),
                                       static_cast<qint64>(n * sizeof(std::int16_t)));
    if (written > 0)
        sent_ += static_cast<std::size_t>(written) / 2;
    // Emptied only once everything is out, so a partial write need not shift the samples left.
    if (sent_ == queue_.size()) {
        queue_.clear();
        sent_ = 0;
    }
}

}  // namespace keysim
