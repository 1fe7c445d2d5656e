#pragma once

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QtEndian>

#include <fontconfig/fontconfig.h>
#include <zlib.h>

// What one flavour of a styled copy states for the copied text, read as the
// program pasting it would read it.
struct CopiedStyle {
    QString family; // the first family named, quotes removed
    int weight = 400;
    bool italic = false; // italic or oblique
    bool sized = false;  // a font size is stated
};

namespace copiedstyle {

// A CSS or XSL-FO font-family value's first family, unquoted.
inline QString firstFamily(const QString& value)
{
    QString family = value.section(u',', 0, 0).trimmed();
    if (family.size() >= 2 && (family.front() == u'\'' || family.front() == u'"') && family.back() == family.front())
        family = family.sliced(1, family.size() - 2);
    return family;
}

inline int weightValue(const QString& value, int otherwise)
{
    if (value == QLatin1String("normal"))
        return 400;
    if (value == QLatin1String("bold"))
        return 700;
    bool ok = false;
    const int weight = value.toInt(&ok);
    return ok ? weight : otherwise;
}

inline void applyDeclaration(CopiedStyle& style, const QString& name, const QString& value)
{
    if (name == QLatin1String("font-family"))
        style.family = firstFamily(value);
    else if (name == QLatin1String("font-weight"))
        style.weight = weightValue(value, style.weight);
    else if (name == QLatin1String("font-style"))
        style.italic = value == QLatin1String("italic") || value == QLatin1String("oblique");
    else if (name == QLatin1String("font-size"))
        style.sized = true;
}

// A style attribute's declarations over what the text inherits.
inline void applyCss(CopiedStyle& style, const QString& css)
{
    const QStringList declarations = css.split(u';', Qt::SkipEmptyParts);
    for (const QString& declaration : declarations) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon > 0)
            applyDeclaration(style, declaration.first(colon).trimmed(), declaration.sliced(colon + 1).trimmed());
    }
}

inline QString styleAttribute(const QString& tag)
{
    static const QRegularExpression attribute(QStringLiteral("style=\"([^\"]*)\""));
    return attribute.match(tag).captured(1);
}

// One member of a zip archive, read through the central directory; empty
// when it is missing or unreadable.
inline QByteArray zipMember(const QByteArray& zip, const QByteArray& name)
{
    const auto* bytes = reinterpret_cast<const uchar*>(zip.constData());
    const qsizetype size = zip.size();
    const auto u16 = [&](qsizetype at) { return at + 2 <= size ? qFromLittleEndian<quint16>(bytes + at) : 0u; };
    const auto u32 = [&](qsizetype at) { return at + 4 <= size ? qFromLittleEndian<quint32>(bytes + at) : 0u; };
    qsizetype end = size - 22;
    while (end >= 0 && u32(end) != 0x06054b50)
        --end;
    if (end < 0)
        return {};
    qsizetype entry = u32(end + 16);
    for (quint32 i = 0, count = u16(end + 10); i < count && u32(entry) == 0x02014b50; ++i) {
        const quint32 nameLength = u16(entry + 28);
        if (entry + 46 + qsizetype(nameLength) > size)
            return {};
        if (zip.mid(entry + 46, nameLength) == name) {
            const quint32 method = u16(entry + 10);
            const qsizetype packed = u32(entry + 20);
            const qsizetype unpacked = u32(entry + 24);
            const qsizetype local = u32(entry + 42);
            if (u32(local) != 0x04034b50)
                return {};
            const qsizetype data = local + 30 + u16(local + 26) + u16(local + 28);
            if (data + packed > size)
                return {};
            if (method == 0)
                return zip.mid(data, packed);
            if (method != 8)
                return {};
            QByteArray out(unpacked, '\0');
            z_stream stream{};
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
                return {};
            stream.next_in = const_cast<Bytef*>(bytes + data);
            stream.avail_in = uInt(packed);
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = uInt(unpacked);
            const int status = inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            return status == Z_STREAM_END && stream.total_out == uLong(unpacked) ? out : QByteArray();
        }
        entry += 46 + nameLength + u16(entry + 30) + u16(entry + 32);
    }
    return {};
}

} // namespace copiedstyle

// The style of the copied text in the HTML flavour: the declarations of the
// body and paragraph around the fragment, overridden by the copied span's own.
inline CopiedStyle htmlCopiedStyle(const QString& html)
{
    CopiedStyle style;
    const QLatin1String marker("<!--StartFragment-->");
    const qsizetype start = html.indexOf(marker);
    if (start < 0)
        return style;
    static const QRegularExpression body(QStringLiteral("<body[^>]*>"));
    copiedstyle::applyCss(style, copiedstyle::styleAttribute(body.match(html).captured()));
    static const QRegularExpression paragraph(QStringLiteral("<p[ >][^>]*>"));
    QString lastParagraph;
    for (auto it = paragraph.globalMatch(html.first(start)); it.hasNext();)
        lastParagraph = it.next().captured();
    copiedstyle::applyCss(style, copiedstyle::styleAttribute(lastParagraph));
    static const QRegularExpression span(QStringLiteral("^<span\\b[^>]*>"));
    copiedstyle::applyCss(style, copiedstyle::styleAttribute(span.match(html.sliced(start + marker.size())).captured()));
    return style;
}

// The style of the first span of text in the OpenDocument flavour (a zip
// whose content.xml holds the text and its automatic styles): its
// paragraph's text properties, overridden by the span's own.
inline CopiedStyle openDocumentCopiedStyle(const QByteArray& odt)
{
    const QString styleNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
    const QString textNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
    const QString foNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
    QHash<QString, QXmlStreamAttributes> properties; // style name to its text properties
    QString styleName;
    QString paragraphStyle;
    QString spanStyle;
    QXmlStreamReader xml(copiedstyle::zipMember(odt, "content.xml"));
    while (!xml.atEnd() && spanStyle.isEmpty()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.namespaceUri() == styleNs && xml.name() == QLatin1String("style"))
            styleName = xml.attributes().value(styleNs, QStringLiteral("name")).toString();
        else if (xml.namespaceUri() == styleNs && xml.name() == QLatin1String("text-properties"))
            properties.insert(styleName, xml.attributes());
        else if (xml.namespaceUri() == textNs && xml.name() == QLatin1String("p"))
            paragraphStyle = xml.attributes().value(textNs, QStringLiteral("style-name")).toString();
        else if (xml.namespaceUri() == textNs && xml.name() == QLatin1String("span"))
            spanStyle = xml.attributes().value(textNs, QStringLiteral("style-name")).toString();
    }
    CopiedStyle style;
    for (const QString& name : {paragraphStyle, spanStyle})
        for (const QXmlStreamAttribute& attribute : properties.value(name))
            if (attribute.namespaceUri() == foNs)
                copiedstyle::applyDeclaration(style, attribute.name().toString(), attribute.value().toString());
    return style;
}

// The PostScript name of the face that fontconfig gives a program asking for
// the style's family, weight and slant (as pasted rich text asks for it).
inline QString fontconfigFace(const CopiedStyle& style)
{
    FcPattern* request = FcPatternCreate();
    const QByteArray family = style.family.toUtf8();
    FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    FcPatternAddDouble(request, FC_WEIGHT, FcWeightFromOpenTypeDouble(style.weight));
    FcPatternAddInteger(request, FC_SLANT, style.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, request, &result);
    FcPatternDestroy(request);
    QString name;
    FcChar8* value = nullptr;
    if (match && FcPatternGetString(match, FC_POSTSCRIPT_NAME, 0, &value) == FcResultMatch && value)
        name = QString::fromUtf8(reinterpret_cast<const char*>(value));
    if (match)
        FcPatternDestroy(match);
    return name;
}
