#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <atomic>

inline constexpr const char* QMXStaticLibraryName = "QMXLibrary";
inline constexpr const char* QMXStaticLibraryVersion = "1.0.0";

// Global layout constants of the library, in points.
inline constexpr double QMXStaticTopPadding = 8.0;
inline constexpr double QMXStaticBottomPadding = 4.0;
inline constexpr double QMXStaticNavDefaultHigh = 44.0;
inline constexpr int QMXStaticTag = 4096;

// The library's own settings, one instance per process.
class QMXGlobal : public QMXObject {
public:
    static QMXGlobal& sharedInstance();

    bool globalShowLog() const { return showLog_.load(); }
    void setGlobalShowLog(bool v) { showLog_.store(v); }
    QString globalName() const { return QString::fromLatin1(QMXStaticLibraryName); }
    QString globalVersion() const { return QString::fromLatin1(QMXStaticLibraryVersion); }

    // The folder the library loads its own images from: the one last given,
    // or the application's resources while none was given.
    QString globalBundle() const;
    void setGlobalBundle(const QString& bundle);

    QVariantMap toDict() const override;

private:
    QMXGlobal() = default;
    std::atomic<bool> showLog_{false};
    QString bundle_;
};
