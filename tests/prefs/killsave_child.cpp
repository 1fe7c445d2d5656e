// Child of the kill-during-save test: saves stores of growing size to the
// given preferences file in a loop, from the given generation on, and writes
// each generation's number to stdout once its save has completed. It runs
// until it is killed.
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include <QByteArray>
#include <QString>

#include "prefs/bprefs.h"
#include "prefs/killsavestore.h"

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    for (int generation = std::atoi(argv[2]);; ++generation) {
        // Fill a fresh store (no file to load from), then save it over the real file.
        BPrefs::SetPrefsFileForTesting(path + QStringLiteral(".missing"));
        BPrefs::ResetForTesting();
        KillSaveStore::fill(generation);
        BPrefs::SetPrefsFileForTesting(path);
        if (!BPrefs::Save())
            return 1;
        const QByteArray line = QByteArray::number(generation) + '\n';
        if (::write(STDOUT_FILENO, line.constData(), size_t(line.size())) != line.size())
            return 1;
    }
}
