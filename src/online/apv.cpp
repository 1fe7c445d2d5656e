/*
 * Holds the build's identity and version text together with shared state for the whole run. A
 * static State carries the OS version query and its cached answer, the random generator and the
 * web-site override. OSVersion asks its query lazily, installing the kernel-based one when none is
 * set, and RandInRange creates a securely seeded generator if start-up has not.
 * GenerateEncryptionKey chains two MD5 hex digests over a fixed prefix, the name and a number
 * reduced from the request.
 */
#include "online/apv.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>

#include "online/httplib.h"
#include "onlinebuildsettings.h"
#include "productinfo.h"

namespace Apv {

namespace {

// Linux has no packed version answer: the kernel's release ("6.1.0-18-amd64")
// reduced to its leading dotted numbers serves as the system's version.
class KernelVersionQuery final : public OSVersionQuery {
public:
    std::optional<QString> systemVersion() override
    {
        // Anchored at the start: "6.1.0-18-amd64" matches "6.1.0" and stops at the "-"; a release
        // that does not begin with a digit gives nullopt.
        static const QRegularExpression leadingNumbers(QStringLiteral("^\\d+(\\.\\d+)*"));
        const QRegularExpressionMatch match = leadingNumbers.match(QSysInfo::kernelVersion());
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(0);
    }
};

struct State {
    std::unique_ptr<OSVersionQuery> osQuery;
    QString vString;  // cache of the first non-empty answer
    std::unique_ptr<QRandomGenerator> rand;
    QString webSiteOverride;
};

State& state()
{
    // Created on first use and kept until the program exits, so every accessor shares one State.
    static State s;
    return s;
}

} // namespace

QString AppName() { return QString::fromUtf8(ProductInfo::AppName); }
QString AppProductID() { return QString::fromUtf8(ProductInfo::AppProductID); }
bool AppReleaseBuild() { return ProductInfo::AppReleaseBuild; }
QString AppWebSite()
{
    const QString& address = state().webSiteOverride;
    // An empty override means none, so SetAppWebSite("") brings back the build's address.
    return address.isEmpty() ? QString::fromUtf8(ProductInfo::AppWebSite) : address;
}

void SetAppWebSite(const QString& address) { state().webSiteOverride = address; }

QString FormatVersion(int major, int minor, int third, int stageCode, int nonRelease,
                      bool releaseBuild)
{
    QString text = QString::number(major) + u'.' + QString::number(minor);
    // For example, numbers 2, 0, 0 give "2.0", while third = 3 gives "2.0.3".
    if (third > 0)
        text += u'.' + QString::number(third);
    if (!releaseBuild && nonRelease > 0) {
        static constexpr const char* stageLetters[] = {"d", "a", "b", "fc"};
        // Stage code 1 with nonRelease 4 appends "a4"; a code outside 0 to 3 appends only the
        // number, as in "2.0.34".
        if (stageCode >= 0 && stageCode <= 3)
            text += QLatin1String(stageLetters[stageCode]);
        text += QString::number(nonRelease);
    }
    return text;
}

QString VersionString()
{
    return FormatVersion(ProductInfo::MajorVersion, ProductInfo::MinorVersion,
                         ProductInfo::BugVersion, ProductInfo::StageCode,
                         ProductInfo::NonReleaseVersion, ProductInfo::AppReleaseBuild);
}

QString FormatPackedVersion(quint32 packed)
{
    // Bits 16 and up are dropped, so 0x11049 also gives "10.4.9"; each group is written in
    // lower-case hex.
    const quint32 groups[] = {(packed & 0xFF00u) >> 8, (packed & 0xF0u) >> 4, packed & 0xFu};
    return QString::number(groups[0], 16) + u'.' + QString::number(groups[1], 16) + u'.'
        + QString::number(groups[2], 16);
}

QString OSVersion()
{
    State& s = state();
    // An empty answer is stored but, being empty, does not stop the next call from asking again.
    if (!s.vString.isEmpty())
        return s.vString;
    if (!s.osQuery)
        s.osQuery = std::make_unique<KernelVersionQuery>();
    const std::optional<QString> answer = s.osQuery->systemVersion();
    if (!answer)
        return {};
    s.vString = *answer;
    return s.vString;
}

void SetOSVersionQuery(std::unique_ptr<OSVersionQuery> query)
{
    state().osQuery = std::move(query);
    state().vString.clear();
}

QRandomGenerator* Rand() { return state().rand.get(); }

void SetRand(std::unique_ptr<QRandomGenerator> generator) { state().rand = std::move(generator); }

qint32 RandInRange(qint32 low, qint32 high)
{
    State& s = state();
    if (!s.rand)
        s.rand = std::make_unique<QRandomGenerator>(QRandomGenerator::securelySeeded());
    // An empty or single-value range returns low without drawing, though the generator is still
    // created.
    if (high <= low)
        return low;
    // bounded() takes an exclusive upper end; widen to 64 bits so high + 1 cannot overflow.
    return static_cast<qint32>(
        s.rand->bounded(static_cast<qint64>(low), static_cast<qint64>(high) + 1));
}

QByteArray GenerateEncryptionKey(const QByteArray& name, qint32 request)
{
    const QByteArray joined = QByteArray(OnlineBuildSettings::KeyPrefixDigits) + name;
    // right(8) takes the last eight bytes of prefix plus name, so a name of eight bytes or more
    // contributes only its own tail here.
    const QByteArray h = HttpLib::Md5Hex(joined.right(8));
    // The request number is positive in every call; an unsigned remainder keeps
    // a stray negative one from producing a negative m.
    const quint32 m = static_cast<quint32>(request) % OnlineBuildSettings::KeyModulus
        + OnlineBuildSettings::KeyOffset;
    // The second digest covers the first digest's hex text, the whole name and m in decimal.
    return HttpLib::Md5Hex(h + name + QByteArray::number(m));
}

} // namespace Apv
