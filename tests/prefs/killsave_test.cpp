#include <csignal>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "prefs/bprefs.h"
#include "prefs/killsavestore.h"

namespace {

constexpr int Kills = 200;
constexpr int MaxDelayMs = 30;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Memory-backed when the machine has it: a kill tests the rename, not the
// disk, and a flush to a real disk would make each round slow.
QString scratchTemplate()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString folder = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return folder + QStringLiteral("/glyvora-killsave-XXXXXX");
}

} // namespace

// A child saves in a loop and is killed at random moments; the file must
// always read back as the last completed store or the one being written.
TEST(KillDuringSave, FileIsAlwaysTheOldOrTheNewStore)
{
    const quint32 seed = qEnvironmentVariableIsSet("GLYVORA_KILLSAVE_SEED")
                             ? quint32(qEnvironmentVariableIntValue("GLYVORA_KILLSAVE_SEED"))
                             : 20261214u;
    SCOPED_TRACE(testing::Message() << "replay with GLYVORA_KILLSAVE_SEED=" << seed);
    QRandomGenerator random(seed);

    QTemporaryDir dir(scratchTemplate());
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Glyvora Prefs"));
    {
        // Generation 0 is on disk before the first child starts.
        BPrefs::SetPrefsFileForTesting(path + QStringLiteral(".missing"));
        BPrefs::ResetForTesting();
        KillSaveStore::fill(0);
        BPrefs::SetPrefsFileForTesting(path);
        ASSERT_TRUE(BPrefs::Save());
        BPrefs::ResetForTesting();
        BPrefs::SetPrefsFileForTesting(QString());
    }

    int completed = 0;
    int midSaveKills = 0;
    for (int kill = 0; kill < Kills; ++kill) {
        SCOPED_TRACE(kill);
        QProcess child;
        child.start(QStringLiteral(GLYVORA_KILLSAVE_CHILD), {path, QString::number(completed + 1)});
        ASSERT_TRUE(child.waitForStarted(10000));
        // Kill at a random moment once the loop runs, not while the program loads.
        ASSERT_TRUE(child.waitForReadyRead(10000));
        QThread::usleep(random.bounded(MaxDelayMs * 1000));
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(10000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child stopped by itself";

        const QList<QByteArray> lines = child.readAllStandardOutput().split('\n');
        ASSERT_FALSE(lines.isEmpty());
        int lastReported = completed;
        for (const QByteArray& line : lines) {
            if (!line.isEmpty())
                lastReported = line.toInt();
        }
        const auto store = BPrefs::StoreFromFile(readFile(path));
        const int onDisk = KillSaveStore::check(*store);
        // The save after the last one reported may have finished before the kill.
        ASSERT_TRUE(onDisk == lastReported || onDisk == lastReported + 1)
            << "file holds generation " << onDisk << ", last completed " << lastReported;
        midSaveKills += onDisk == lastReported ? 1 : 0;
        completed = onDisk;
    }
    RecordProperty("kills", Kills);
    RecordProperty("generations", completed);
    std::printf("kill-during-save: %d kills survived, %d generations saved, %d of them before the save under way had landed\n", Kills,
                completed, midSaveKills);
}
