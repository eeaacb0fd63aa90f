/*
 * Colours a field and replaces its tooltip while CheckFieldText finds that its text would change
 * on saving, and puts both back afterwards. Mark does the work for one field; it runs when the
 * field's text changes and, for all watched fields, when the MP3 state or the code page changes.
 */
#include "gui/FieldMarks.h"

#include "formats/Id3v1.h"
#include "gui/ControlText.h"
#include "tags/FieldCheck.h"

#include <QLineEdit>

namespace pellucon {

namespace {

QString MarkText(const TFieldCheck& check)
{
    QStringList lines;
    if (!check.missing.empty()) {
        QStringList characters;
        for (const std::string& character : check.missing)
            characters << ToQString(character);
        lines << QStringLiteral("%1 has no %2: saved as \"?\".")
                     .arg(QString::fromLatin1(CodePageName(check.page)), characters.join(QLatin1Char(' ')));
    }
    if (!check.misread.empty())
        lines << QStringLiteral("Saved in %1, it reads back as \"%2\" under the automatic code page.")
                     .arg(QString::fromLatin1(CodePageName(check.page)), ToQString(check.misread));
    if (check.cut)
        lines << QStringLiteral("Saved in the ID3v1 tag as %1 bytes: \"%2\"; cut off: \"%3\".\n"
                                "An ID3v2 tag keeps the whole text.")
                     .arg(TId3v1Tag::kTextWidth)
                     .arg(ToQString(check.kept), ToQString(check.dropped));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

TFieldMarks::TFieldMarks(QObject* parent)
    : QObject(parent)
{
    fields_.reserve(8);
}

void TFieldMarks::Watch(QLineEdit* edit, bool widthLimited)
{
    Field field;
    field.edit = edit;
    field.widthLimited = widthLimited;
    fields_.push_back(field);
    const std::size_t index = fields_.size() - 1;
    // The index is captured, not a reference: growing the vector may move its elements. It stays
    // right because entries are only ever added at the end.
    connect(edit, &QLineEdit::textChanged, this, [this, index] { Mark(fields_[index]); });
    Mark(fields_[index]);
}

void TFieldMarks::SetMp3Current(bool mp3)
{
    if (mp3 == mp3_)
        return;
    mp3_ = mp3;
    for (Field& field : fields_)
        Mark(field);
}

void TFieldMarks::SetCodePage(TCodePage page)
{
    if (page == page_)
        return;
    page_ = page;
    for (Field& field : fields_)
        Mark(field);
}

void TFieldMarks::Mark(Field& field)
{
    // The width counts only when both conditions hold; otherwise the check gets 0.
    const std::size_t capacity = field.widthLimited && mp3_ ? TId3v1Tag::kTextWidth : 0;
    const TFieldCheck check = CheckFieldText(Text(field.edit), capacity, page_);
    if (check.marked()) {
        // The look is saved only on the step from unmarked to marked. Saving it on each call would
        // store the mark's own colour and tooltip as the field's original ones.
        if (!field.marked) {
            field.palette = field.edit->palette();
            field.toolTip = field.edit->toolTip();
            field.marked = true;
        }
        QPalette palette = field.palette;
        // A palette holds a colour for each group, so all three are set to keep the mark visible
        // when the window loses focus or the field is disabled.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::Text, MarkColour());
        field.edit->setPalette(palette);
        field.edit->setToolTip(MarkText(check));
    } else if (field.marked) {
        field.edit->setPalette(field.palette);
        field.edit->setToolTip(field.toolTip);
        field.marked = false;
    }
}

} // namespace pellucon
