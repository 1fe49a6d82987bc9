#pragma once

#include "QMXLibrary/Obj/QMXObject.h"

#include <QString>

#include <mutex>
#include <optional>

// The library's store: one SQLite file "QMXSqlite.sqlite" in Documents,
// opened on first use. A store that cannot be opened leaves no context and
// is logged; the process goes on. Main thread only after creation.
class QMXManagedObjectContext : public QMXObject {
public:
    static QMXManagedObjectContext& shareData();
    ~QMXManagedObjectContext() override;
    QMXManagedObjectContext(const QMXManagedObjectContext&) = delete;
    QMXManagedObjectContext& operator=(const QMXManagedObjectContext&) = delete;

    // The model's resource ("QMXCoreData.momd") when the application carries one.
    std::optional<QString> managedObjectModel() const;
    // The store's connection name, none when the store cannot be opened.
    std::optional<QString> persistentStoreCoordinator();
    // The same connection with a transaction open for changes; none without a store.
    std::optional<QString> managedObjectContext();
    QString applicationDocumentsDirectory() const;
    QString storePath() const;

    // Changes go into the open transaction; saveContext commits them.
    bool hasChanges() const { return hasChanges_; }
    void setHasChanges() { hasChanges_ = true; }
    // True when there was nothing to save or the save went through.
    bool saveContext();
    // Closes the store (tests point Documents elsewhere and open it again).
    void reset();

private:
    QMXManagedObjectContext() = default;
    static void logError(const QString& error, const QString& detail);

    std::optional<QString> connection_;
    bool opened_ = false;
    bool inTransaction_ = false;
    bool hasChanges_ = false;
};
