#include "gui/WindowFonts.h"

#include <QStringList>

namespace pellucon {

namespace {

QFont FontOf(const QStringList& families, QFont::StyleHint hint)
{
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPointSize(8);
    return font;
}

} // namespace

QFont WindowFont()
{
    // Liberation Sans has the widths of the Windows sans-serif faces; the
    // design's captions were sized for those.
    return FontOf({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Nimbus Sans"),
                   QStringLiteral("DejaVu Sans")},
                  QFont::SansSerif);
}

const QStringList& NarrowFamilies()
{
    static const QStringList families = {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
                                         QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")};
    return families;
}

QFont NarrowFont()
{
    QFont font = FontOf(NarrowFamilies(), QFont::SansSerif);
    // A hair tighter: "copyright" and "comment" then fit beside the arrow.
    font.setLetterSpacing(QFont::AbsoluteSpacing, -0.3);
    return font;
}

QFont SmallFont()
{
    QFont font = FontOf(QStringList{QStringLiteral("Small Fonts")} + NarrowFamilies(), QFont::SansSerif);
    font.setPixelSize(9);
    return font;
}

} // namespace pellucon
