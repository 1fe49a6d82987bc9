/*
 * Works out the application's folders on first use and keeps them in file-level strings guarded by
 * one mutex. An empty string there means not yet found: home() and resources() then ask the
 * environment variable first and the naming after it. setNaming() empties both strings so that the
 * next call looks again, while setHome() and setResources() put a folder in directly. Subfolders
 * and resource files are built on those two answers at each call.
 */
#include "kit/core/Paths.h"

#include "kit/core/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <mutex>

namespace kit::core {

namespace {
std::mutex mutex;
QString homeDir;
QString resourcesDir;

// A function's static: programs may name themselves while they load.
Paths::Naming& names()
{
    static Paths::Naming naming;
    return naming;
}

QString variable(const QString& name)
{
    return name.isEmpty() ? QString() : qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString sub(const QString& name)
{
    // home() takes the mutex, which is not recursive, so no caller may hold it here.
    QString dir = QDir(Paths::home()).filePath(name);
    QDir().mkpath(dir);
    return dir;
}
}  // namespace

void Paths::setNaming(const Naming& naming)
{
    {
        std::lock_guard lock(mutex);
        names() = naming;
        homeDir.clear();
        resourcesDir.clear();
    }
    // Outside the lock, because UserDefaults::standard() holds its own mutex while it asks for
    // library() and so takes this one; calling it with this one held could deadlock the two.
    UserDefaults::resetStandard();
}

Paths::Naming Paths::naming()
{
    std::lock_guard lock(mutex);
    return names();
}

QString Paths::home()
{
    std::lock_guard lock(mutex);
    if (homeDir.isEmpty()) {
        QString env = variable(names().homeVariable);
        QString folder = names().folder;
        if (folder.isEmpty())
            folder = QCoreApplication::applicationName();
        if (folder.isEmpty())
            folder = QStringLiteral("kit");
        homeDir = !env.isEmpty() ? env : QDir::homePath() + "/.local/share/" + folder;
        QDir().mkpath(homeDir);
    }
    return homeDir;
}

void Paths::setHome(const QString& dir)
{
    {
        std::lock_guard lock(mutex);
        homeDir = dir;
        QDir().mkpath(homeDir);
    }
    UserDefaults::resetStandard();
}

QString Paths::documents() { return sub("Documents"); }
QString Paths::library() { return sub("Library"); }
QString Paths::caches() { return sub("Library/Caches"); }
QString Paths::tmp() { return sub("tmp"); }

QString Paths::resources()
{
    std::lock_guard lock(mutex);
    if (resourcesDir.isEmpty()) {
        QString env = variable(names().resourcesVariable);
        resourcesDir = !env.isEmpty() ? env : names().resources;
    }
    return resourcesDir;
}

void Paths::setResources(const QString& dir)
{
    std::lock_guard lock(mutex);
    resourcesDir = dir;
}

QString Paths::pathForResource(const QString& name, const QString& type)
{
    // Names stay inside the resources folder: an absolute one would be taken
    // as it stands.
    if (name.isEmpty() || name.contains("..") || QDir::isAbsolutePath(name) || type.contains('/')
        || type.contains(".."))
        return {};
    QString file = type.isEmpty() ? name : name + "." + type;
    // The first match wins: ("logo", "png") tries logo.png, then images/logo.png, then
    // data/logo.png.
    for (const char* folder : {"", "images", "data"}) {
        QFileInfo info(QDir(QDir(resources()).filePath(QString::fromLatin1(folder))).filePath(file));
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

}  // namespace kit::core
