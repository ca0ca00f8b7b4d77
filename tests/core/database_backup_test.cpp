// The backup of the diary made before a rebuild.
#include "platform/database.h"
#include "core/database_upgrade.h"
#include "tests/core/database_fixtures.h"
#include "tests/support/temp_folder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace DbFixtures;

TEST(BackupDatabase, NeverReplacesTheBackupWithADamagedFile) {
    TempFolder tmp;
    const auto cases = damagedDatabases(tmp);
    const QByteArray backup = bytesOf(makeOldDatabase(tmp.file("diarymdb.bak"), 230));
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        tmp.write("rarav.mdb", bytes);
        try {
            DatabaseUpgrade::BackupDatabase(tmp.path());
            ADD_FAILURE() << "backed up";
        } catch (const RuntimeError& e) {
            EXPECT_TRUE(e.description.startsWith("rarav.mdbが壊れているため、diarymdb.bakを置き換えません。\r\n"))
                << e.description.toStdString();
        }
        EXPECT_EQ(bytesOf(tmp.file("diarymdb.bak")), backup);
        EXPECT_EQ(bytesOf(tmp.file("rarav.mdb")), bytes);
    }
    makeOldDatabase(tmp.file("rarav.mdb"), 150);
    DatabaseUpgrade::BackupDatabase(tmp.path());
    EXPECT_EQ(bytesOf(tmp.file("diarymdb.bak")), bytesOf(tmp.file("rarav.mdb")));
}

// The backup holds the same diary, so it is kept from the same accounts: a
// new one and one left by an earlier backup alike.
TEST(BackupDatabase, TheBackupHasThePermissionsOfTheDatabase) {
    TempFolder tmp;
    makeOldDatabase(tmp.file("rarav.mdb"), 230);
    const QByteArray database = QFile::encodeName(tmp.file("rarav.mdb"));
    const QByteArray backup = QFile::encodeName(tmp.file("diarymdb.bak"));
    for (const mode_t mode : {mode_t(0600), mode_t(0640)}) {
        ASSERT_EQ(::chmod(database.constData(), mode), 0);
        DatabaseUpgrade::BackupDatabase(tmp.path());
        struct stat st;
        ASSERT_EQ(::stat(backup.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        ASSERT_EQ(::chmod(backup.constData(), 0644), 0);
    }
}
