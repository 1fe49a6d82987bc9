#pragma once

#include <QString>

namespace kit::core {

// The application's folders under one home directory (tests point it at a
// temporary folder). Folders are created when asked for.
class Paths {
public:
    // $QMX_HOME, else ~/.local/share/QMXMobileBank.
    static QString home();
    // Also resets the standard user defaults, which live under the home.
    static void setHome(const QString& dir);

    static QString documents();
    static QString library();
    static QString caches();
    static QString tmp();

    // The read-only application resources (images, data files, default settings).
    static QString resources();
    static void setResources(const QString& dir);
    // A resource file by name and type ("serverrsa", "cer"); "" when absent.
    static QString pathForResource(const QString& name, const QString& type);
};

}  // namespace kit::core
