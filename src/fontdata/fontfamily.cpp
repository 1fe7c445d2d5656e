/*
 * Holds one family's display name and face names, and derives style names and a face order from
 * them. The catalogue adds faces with AddFont, where the first face decides whether the family is
 * treated as multiple master. It then calls Sort to order the faces, and FontStyles and SetFont
 * read that order.
 */
#include "fontdata/fontfamily.h"

#include <algorithm>

#include <QRegularExpression>

#include "platform/exceptions.h"
#include "platform/yield.h"

FontFamily::FontFamily(const QString& name) : FamName(name) {}

void FontFamily::AddFont(const QString& name)
{
    if (Fonts.isEmpty()) {
        // Letters match in either case here, unlike the catalogue's own test.
        static const QRegularExpression multipleMaster(QStringLiteral("(.*)(\\x4D\\x4D\\w*\\x5F)"),
                                                       QRegularExpression::CaseInsensitiveOption);
        // Only the first face is tested; later faces never change the flag.
        if (multipleMaster.match(name).hasMatch())
            MultipleMaster = true;
    }
    Fonts.append(name);
}

QStringList FontFamily::FontStyles() const
{
    QStringList styles;
    styles.reserve(Fonts.size());
    for (const QString& f : Fonts) {
        // The style is the text after the family name: "Garamond Bold" in family "Garamond" gives
        // p = 1, e = 8 and count = 5, so " Bold", which is trimmed to "Bold".
        const qsizetype p = f.indexOf(FamName, 0, Qt::CaseInsensitive) + 1;
        const qsizetype e = (p - 1) + FamName.size();
        const qsizetype count = f.size() - e;
        QString style;
        if (count >= f.size())
            style = f;
        else if (count > 0)
            style = f.right(count);
        style = style.trimmed();
        // A face equal to the family name, as in a one-face family named after its face, gives
        // count 0 and so the style "Regular".
        if (style.isEmpty())
            style = QStringLiteral("Regular");
        styles.append(style);
        Platform::yieldPoint();
    }
    return styles;
}

QString FontFamily::SetFont(int index) const
{
    if (index < 0 || index >= Fonts.size())
        throw Platform::OutOfBoundsException("FontFamily::SetFont: index out of bounds");
    return Fonts.at(index);
}

bool FontFamily::NameLess(const QString& a, const QString& b)
{
    // Example: "arial" and "Arial" tie once case is folded, and the case-sensitive compare then
    // puts "Arial" first because 'A' sorts before 'a'. Together the two steps give a strict order,
    // as stable_sort needs.
    const int folded = a.compare(b, Qt::CaseInsensitive);
    if (folded != 0)
        return folded < 0;
    return a.compare(b, Qt::CaseSensitive) < 0;
}

void FontFamily::Sort()
{
    if (!MultipleMaster) {
        std::stable_sort(Fonts.begin(), Fonts.end(), NameLess);
        return;
    }
    // Multiple-master instances go first. The names themselves are left as
    // they are, so that every face stays selectable under its own name.
    std::vector<std::pair<bool, QString>> keyed;
    keyed.reserve(Fonts.size());
    for (const QString& f : Fonts) {
        // The key is true for faces without "MM_" in any case; the comparator puts false keys
        // first, then orders each group by NameLess.
        keyed.emplace_back(!f.contains(QLatin1String("MM_"), Qt::CaseInsensitive), f);
        Platform::yieldPoint();
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return !a.first;
        return NameLess(a.second, b.second);
    });
    // keyed holds one pair per face, so writing back by index replaces every face in the new
    // order.
    for (qsizetype i = 0; i < Fonts.size(); ++i) {
        Fonts[i] = keyed[size_t(i)].second;
        Platform::yieldPoint();
    }
}
