// libFuzzer target over the preferences load path: the input is a whole
// preferences file. Whatever it holds, loading must not crash or read out of
// bounds, and must give a store that saves and reads back to itself.
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "platform/appglobals.h"
#include "prefs/bprefs.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "prefs_fuzz: %s\n", what);
    std::abort();
}

// A store read from any file may lose what the format cannot carry back
// (an empty nested dictionary reads back as nil), so the first save and load
// normalises it; from then on a save and load must change nothing.
void checkRoundTrip(const QByteArray& file)
{
    const auto loaded = BPrefs::StoreFromFile(file);
    if (!loaded)
        fail("load gave no store");
    // Usable: it takes a value like any store.
    loaded->SetValue("app_vers", 1);
    const QByteArray first = BPrefs::FileFromStore(*loaded);
    const auto second = BPrefs::StoreFromFile(first);
    const QByteArray saved = BPrefs::FileFromStore(*second);
    const auto third = BPrefs::StoreFromFile(saved);
    if (BPrefs::FileFromStore(*third) != saved)
        fail("a saved store did not read back to itself");
    if (second->Count() != third->Count() || !third->HasKey("app_vers"))
        fail("a saved store lost entries");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Damaged inputs are the point here: keep their log lines out of the output.
    Platform::setAppLogHandler([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    checkRoundTrip(file);
    // The same body with the flag byte cleared reaches the record reader
    // without descrambling, so structure in the input survives.
    if (file.size() > 8 && file.startsWith("BPrefs")) {
        QByteArray plain = file;
        plain[8] = '\0';
        checkRoundTrip(plain);
    }
    return 0;
}
