/*
 * Checks the shared SQLite store: where its file lies, that saved rows survive closing and
 * reopening, and what happens when the file cannot be opened. The store is one process-wide
 * object, so each test resets it before changing the home path and again at the end.
 */
#include "QMXLibrary/CoreData/QMXManagedObjectContext.h"

#include "kit/core/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class StoreTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QMXManagedObjectContext& store = QMXManagedObjectContext::shareData();
    void SetUp() override
    {
        store.reset();
        kit::core::Paths::setHome(home.path());
    }
    // Runs before the fixture's members are destroyed, so the store lets go of its file before the
    // temporary folder is removed.
    void TearDown() override { store.reset(); }
};

TEST_F(StoreTest, OneSqliteFileInDocuments)
{
    EXPECT_EQ(store.storePath(), kit::core::Paths::documents() + "/QMXSqlite.sqlite");
    ASSERT_TRUE(store.managedObjectContext());
    EXPECT_TRUE(QFileInfo(store.storePath()).isFile());
    EXPECT_TRUE(store.saveContext());
}

TEST_F(StoreTest, SavedChangesAreInTheFile)
{
    const auto context = store.managedObjectContext();
    ASSERT_TRUE(context);
    // The context is used as the name of a Qt database connection.
    QSqlQuery q(QSqlDatabase::database(*context));
    ASSERT_TRUE(q.exec("CREATE TABLE t (v INTEGER)"));
    ASSERT_TRUE(q.exec("INSERT INTO t VALUES (7)"));
    // The statements go straight to the database, so the test marks the store as changed itself.
    store.setHasChanges();
    EXPECT_TRUE(store.saveContext());
    EXPECT_FALSE(store.hasChanges());
    // Reopening after the reset makes the row come from the file, not from the earlier connection.
    store.reset();
    const auto reopened = store.managedObjectContext();
    ASSERT_TRUE(reopened);
    QSqlQuery r(QSqlDatabase::database(*reopened));
    ASSERT_TRUE(r.exec("SELECT v FROM t"));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toInt(), 7);
}

TEST_F(StoreTest, UnopenableStoreGivesNoContext)
{
    // A folder where the file should be.
    ASSERT_TRUE(QDir().mkpath(store.storePath()));
    EXPECT_FALSE(store.persistentStoreCoordinator());
    EXPECT_FALSE(store.managedObjectContext());
    // With no context there is nothing to save, which counts as success.
    EXPECT_TRUE(store.saveContext());
}

}  // namespace
