#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QRandomGenerator;

// Who the product is and which version runs: the build's identity values,
// the version text, the operating-system version and the shared random
// generator. Event-loop thread only.
namespace Apv {

// Build settings (see the GLYVORA_* cache variables).
QString AppName();
QString AppProductID();
bool AppReleaseBuild();
// Scheme and host of the maker's web server, without a trailing "/".
QString AppWebSite();
// Points AppWebSite at another server for the rest of the run (tests use a
// local one); an empty text restores the build's address.
void SetAppWebSite(const QString& address);

// The running version's text, e.g. "2.0.3" or "2.0.3a4" in a non-release build.
QString VersionString();
// The same rules on explicit numbers: major.minor, ".third" when third > 0,
// then (non-release builds with nonRelease > 0) the stage letter and nonRelease.
QString FormatVersion(int major, int minor, int third, int stageCode, int nonRelease,
                      bool releaseBuild);

// Answers the system's version; nullopt when the system does not answer.
class OSVersionQuery {
public:
    virtual ~OSVersionQuery() = default;
    virtual std::optional<QString> systemVersion() = 0;
};

// The operating-system version text, or "" when the system does not answer.
// The first non-empty answer is cached for the rest of the run.
QString OSVersion();
// Replaces the query (tests) and forgets the cached text; nullptr restores the
// system's query.
void SetOSVersionQuery(std::unique_ptr<OSVersionQuery> query);
// A packed version answer, one hex digit per decimal digit: bits 8-15, 4-7
// and 0-3 in hex joined by "." (0x1049 gives "10.4.9").
QString FormatPackedVersion(quint32 packed);

// The shared random generator: nullptr until the application's start-up
// creates it with SetRand; owned here until the program ends or it is replaced.
QRandomGenerator* Rand();
void SetRand(std::unique_ptr<QRandomGenerator> generator);
// An Int32 drawn from the inclusive range [low, high] of Rand(); creates the
// generator first if start-up has not.
qint32 RandInRange(qint32 low, qint32 high);

// The payload key for one feedback request: 32 lower-case hex digits derived
// from the script name and the request number (request > 0).
QByteArray GenerateEncryptionKey(const QByteArray& name, qint32 request);

} // namespace Apv
