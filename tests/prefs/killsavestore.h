#pragma once

#include <QString>

#include "platform/dictionary.h"
#include "prefs/bprefs.h"

// The stores that the kill-during-save child writes: generation g holds
// "generation" = g, "count" = n and the integer keys 0 .. n-1, each = g, plus
// a text that grows with n, so that a file mixing two saves cannot pass check().
namespace KillSaveStore {

inline int entryCount(int generation)
{
    return 20 + 40 * (generation % 60);
}

inline QString padding(int generation)
{
    return QString(entryCount(generation), QLatin1Char('a' + generation % 26));
}

inline void fill(int generation)
{
    const int n = entryCount(generation);
    BPrefs::SetValue("generation", generation);
    BPrefs::SetValue("count", n);
    BPrefs::SetValue("padding", padding(generation));
    for (int i = 0; i < n; ++i)
        BPrefs::SetValue(i, generation);
}

// The generation a loaded store holds, or -1 when it is not one whole store.
inline int check(const Platform::Dictionary& store)
{
    if (!store.HasKey("generation") || !store.HasKey("count"))
        return -1;
    const int generation = store.Value("generation").toInt32();
    const int n = entryCount(generation);
    if (store.Value("count").toInt32() != n || store.Lookup("padding", "").toQString() != padding(generation))
        return -1;
    // generation, count, padding, app_vers and the n integer keys.
    if (store.Count() != n + 4)
        return -1;
    for (int i = 0; i < n; ++i) {
        if (store.Lookup(i, -1).toInt32() != generation)
            return -1;
    }
    return generation;
}

} // namespace KillSaveStore
