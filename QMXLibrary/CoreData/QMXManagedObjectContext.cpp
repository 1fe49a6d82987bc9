/*
 * Keeps one named SQLite connection through Qt SQL and at most one open transaction on it.
 * persistentStoreCoordinator opens the file on first use, managedObjectContext builds on it by
 * starting the transaction, and saveContext commits once setHasChanges has been called. Changes
 * not yet committed are rolled back by reset, which the destructor also runs.
 */
#include "QMXLibrary/CoreData/QMXManagedObjectContext.h"

#include "QMXLibrary/QMXUtil/QMXUtil.h"
#include "kit/core/Paths.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace {
const QString kConnection = QStringLiteral("QMXManagedObjectContext");
}

QMXManagedObjectContext& QMXManagedObjectContext::shareData()
{
    static QMXManagedObjectContext shared;
    return shared;
}

QMXManagedObjectContext::~QMXManagedObjectContext() { reset(); }

std::optional<QString> QMXManagedObjectContext::managedObjectModel() const
{
    const QString path = kit::core::Paths::pathForResource(QStringLiteral("QMXCoreData"), QStringLiteral("momd"));
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QString QMXManagedObjectContext::applicationDocumentsDirectory() const { return kit::core::Paths::documents(); }

QString QMXManagedObjectContext::storePath() const
{
    return applicationDocumentsDirectory() + QStringLiteral("/QMXSqlite.sqlite");
}

void QMXManagedObjectContext::logError(const QString& error, const QString& detail)
{
    QMXUtil::showLog(QStringLiteral("Unresolved error %1, %2").arg(error, detail));
}

std::optional<QString> QMXManagedObjectContext::persistentStoreCoordinator()
{
    // The flag records the attempt, not its success: after a failed open, later calls return none
    // without trying or logging again, until reset clears it.
    if (opened_)
        return connection_;
    opened_ = true;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        logError(QStringLiteral("no SQLite driver"), storePath());
        return std::nullopt;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(storePath());
        if (!db.open()) {
            logError(db.lastError().text(), storePath());
            // Qt wants no live handle on a connection when it is removed, so the local handle is
            // emptied first.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(kConnection);
            return std::nullopt;
        }
    }
    connection_ = kConnection;
    return connection_;
}

std::optional<QString> QMXManagedObjectContext::managedObjectContext()
{
    const auto store = persistentStoreCoordinator();
    if (!store)
        return std::nullopt;
    // Repeated calls share the transaction already open, so their changes are committed or rolled
    // back together.
    if (!inTransaction_) {
        QSqlDatabase db = QSqlDatabase::database(*store, false);
        if (!db.transaction()) {
            logError(db.lastError().text(), storePath());
            return std::nullopt;
        }
        inTransaction_ = true;
    }
    return store;
}

bool QMXManagedObjectContext::saveContext()
{
    // With no change flagged the transaction stays open. A failed commit below keeps both flags,
    // so the next call tries again.
    if (!connection_ || !inTransaction_ || !hasChanges_)
        return true;
    QSqlDatabase db = QSqlDatabase::database(*connection_, false);
    if (!db.commit()) {
        logError(db.lastError().text(), storePath());
        return false;
    }
    inTransaction_ = false;
    hasChanges_ = false;
    return true;
}

void QMXManagedObjectContext::reset()
{
    // The inner scope ends the handle's life before removeDatabase. Without a connection only the
    // flags are cleared, so reset may be called repeatedly.
    if (connection_) {
        {
            QSqlDatabase db = QSqlDatabase::database(*connection_, false);
            if (inTransaction_)
                db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(*connection_);
    }
    connection_.reset();
    opened_ = false;
    inTransaction_ = false;
    hasChanges_ = false;
}
