#pragma once

#include <QString>
#include <QStringList>

// One family of the font catalogue: a display name and the full names of its
// faces.
class FontFamily {
public:
    explicit FontFamily(const QString& name);

    // Appends a face; the first face decides MultipleMaster.
    void AddFont(const QString& name);
    int Count() const { return int(Fonts.size()); }
    // The family's own list (sorted by Sort), not a copy.
    const QStringList& FontNames() const { return Fonts; }
    // One style name per face, in FontNames order ("Regular" when empty).
    QStringList FontStyles() const;
    QString Name() const { return FamName; }
    void Name(const QString& value) { FamName = value; }
    // Face name at index; throws Platform::OutOfBoundsException outside
    // 0..Count()-1.
    QString SetFont(int index) const;
    explicit operator QString() const { return FamName; }
    // Orders the faces: plain ascending, or multiple-master instances first.
    void Sort();

    // The ascending order of names used by the catalogue and the families:
    // letter case ignored, then case-sensitive as a tie-break.
    static bool NameLess(const QString& a, const QString& b);

    bool MultipleMaster = false;

protected:
    QStringList Fonts;
    QString FamName;
};
