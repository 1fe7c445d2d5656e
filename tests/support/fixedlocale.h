#pragma once

#include <cstdlib>

// The suite's expectations are those of one locale, whatever the machine's:
// fontconfig lists a face's names in the locale's language first and ranks a
// match by the coverage of that language, and Qt formats by it. Set before
// fontconfig or Qt first reads the environment; programs the tests start
// inherit it. A test about the locale itself sets the one it needs.
inline void useFixedLocale()
{
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LANG", "C.UTF-8", 1);
    unsetenv("LANGUAGE");
    unsetenv("FC_LANG");
}
