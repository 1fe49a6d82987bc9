#pragma once

#include <QString>

namespace kit::core {

// The application's folders under one home directory (tests point it at a
// temporary folder). Folders are created when asked for.
class Paths {
public:
    // What the application calls its folder and its environment variables.
    // Named once at start-up, before any folder is asked for; a variable left
    // empty is not read.
    struct Naming {
        QString folder;             // the home is ~/.local/share/<folder> by default
        QString homeVariable;       // names another home
        QString resourcesVariable;  // names another resources folder
        QString settingsVariable;   // names a settings file over the defaults
        QString resources;          // the resources folder when no variable names one
    };
    // Also forgets the folders found so far.
    static void setNaming(const Naming& naming);
    static Naming naming();

    // $<homeVariable>, else ~/.local/share/<folder> (the program's name when
    // the application named none).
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
