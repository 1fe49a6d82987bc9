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

QtAudioPort::QtAudioPort(KeyDevice& device) : device_(device) {}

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
    if (!in_ || !out_) {
        stop();
        return false;
    }
    QObject::connect(in_, &QIODevice::readyRead, &context_, [this] { readInput(); });
    device_.sim().trace().add(QStringLiteral("audio: listening on %1, answering on %2")
                                  .arg(input.description(), output.description()));
    return true;
}

void QtAudioPort::stop()
{
    if (source_)
        source_->stop();
    if (sink_)
        sink_->stop();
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
    const QByteArray bytes = in_->read(std::min<qint64>(available, 1 << 16));
    const auto* samples = reinterpret_cast<const std::int16_t*>(bytes.constData());
    for (const auto& answer : device_.hear(samples, static_cast<std::size_t>(bytes.size() / 2))) {
        std::vector<std::int16_t> out(static_cast<std::size_t>((0.02 + answer.delaySeconds) * 48000), 0);
        out.insert(out.end(), answer.samples.begin(), answer.samples.end());
        out_->write(reinterpret_cast<const char*>(out.data()), static_cast<qint64>(out.size() * sizeof(std::int16_t)));
    }
}

}  // namespace keysim
