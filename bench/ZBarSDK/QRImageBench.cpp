// Making one 250 x 250 code for a 100-character text, and reading it back.
#include "QMXMobileBank/Share/ZBarSDK/CreatQRImageModel.h"
#include "QMXMobileBank/Share/ZBarSDK/ZBarImageDecoder.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace {

// The logo text needs the font database, which only a GUI application has.
void ensureGuiApplication()
{
    // Static because QGuiApplication keeps references to argc and argv, which must stay valid as
    // long as it lives.
    static int argc = 1;
    static char name[] = "qmx_zbarsdk_bench";
    static char* argv[] = {name, nullptr};
    // Qt allows one application object at a time, so later callers reuse the first.
    if (!QCoreApplication::instance()) {
        // A platform chosen by the caller wins; otherwise no display is needed. It must be set
        // before the constructor below, which loads the platform plugin.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        new QGuiApplication(argc, argv);  // lives as long as the program
    }
}

QString hundredCharacters()
{
    QString text = QString::fromUtf8("quvbank|PAY|6222020200112233445|张三|50.00|");
    int i = 0;
    // The text above has 41 UTF-16 units, so 59 letters follow: A to Z twice, then A to G. In
    // UTF-8 the result is 104 bytes, as the two Chinese characters take three each.
    while (text.size() < 100)
        text.append(QChar(u'A' + (i++ % 26)));
    return text;
}

void MakeBareCode(benchmark::State& state)
{
    QRImageDO data;
    data.setQrServiceId(hundredCharacters());
    for (auto _ : state) {
        // A new maker each time, so that its construction is timed along with the drawing.
        CreatQRImageModel maker(data);
        maker.creatDefaultQRimage();
        benchmark::DoNotOptimize(maker.qrImageDefault().constBits());
    }
}
BENCHMARK(MakeBareCode)->Unit(benchmark::kMicrosecond);

void MakeAmountLogoCode(benchmark::State& state)
{
    ensureGuiApplication();
    QRImageDO data;
    data.setQrServiceId(hundredCharacters());
    data.setQrAmount(QString("1234.56"));
    for (auto _ : state) {
        CreatQRImageModel maker(data);
        maker.creatCustomQRimageWithUsingStatus();
        benchmark::DoNotOptimize(maker.qrCustomImage().constBits());
    }
}
BENCHMARK(MakeAmountLogoCode)->Unit(benchmark::kMicrosecond);

void DecodeBareCode(benchmark::State& state)
{
    QRImageDO data;
    data.setQrServiceId(hundredCharacters());
    CreatQRImageModel maker(data);
    maker.creatDefaultQRimage();
    // The code is made once, before the loop; only reading it back is timed.
    const QImage image = maker.qrImageDefault();
    for (auto _ : state) {
        // Built inside the loop, so its set-up counts here, whereas DecodeAmountLogoCode builds
        // its decoder once beforehand.
        ZBarImageDecoder decoder(ZBarImageDecoder::Symbologies::QRCodeOnly);
        std::optional<QString> text = decoder.firstSymbolText(image);
        if (!text || *text != data.qrServiceId())
            state.SkipWithError("decoded text differs");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(DecodeBareCode)->Unit(benchmark::kMicrosecond);

void DecodeAmountLogoCode(benchmark::State& state)
{
    ensureGuiApplication();
    QRImageDO data;
    data.setQrServiceId(hundredCharacters());
    data.setQrAmount(QString("1234.56"));
    CreatQRImageModel maker(data);
    maker.creatCustomQRimageWithUsingStatus();
    const QImage image = maker.qrCustomImage();
    ZBarImageDecoder decoder(ZBarImageDecoder::Symbologies::AllButInterleaved2of5);
    for (auto _ : state) {
        std::optional<QString> text = decoder.firstSymbolText(image);
        // A missing result and a wrong text both mark the run as failed, so no time is reported
        // for a code that was not read correctly.
        if (!text || *text != data.qrServiceId())
            state.SkipWithError("decoded text differs");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(DecodeAmountLogoCode)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
