/*
 * Supplies tooltips in two ways. Controls with a fixed explanation get it from a constant table
 * keyed by object name, which can also be asked for a single text without any widget. Template
 * boxes get a tooltip that is rebuilt from their contents at every change, so that a fragment too
 * long for its box can still be read whole.
 */
#include "gui/ControlTips.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <utility>

namespace pellucon {

namespace {

using Tip = std::pair<const char*, const char*>;

// By object name. The template boxes get theirs from FollowTemplateText.
const Tip kTips[] = {
    {"DirectoryListBox1", "The folder whose files are listed beside it. Double click or Enter opens a folder; "
                          "\"Generate!\" lists every song below it."},
    {"DriveComboBox1", "The mounted file system whose folders the folder list shows."},
    {"FileListBox1", "The folder's songs. Select one to show its tag; select several (Ctrl, Shift) to save the "
                     "changed fields into all of them. Double click plays a song."},
    {"Label2", "The song's title."},
    {"Edit1", "The song's title. Check its Change box to edit it."},
    {"Label3", "The song's artist."},
    {"Edit2", "The song's artist (the author of a VQF file). Check its Change box to edit it."},
    {"Label4", "The album."},
    {"Edit3", "The album. Check its Change box to edit it."},
    {"Label5", "The copyright text of a VQF file."},
    {"Edit4", "The copyright text of a VQF file; an MP3 tag has none. Check its Change box to edit it."},
    {"Label6", "The comment."},
    {"RichEdit1", "The comment. Check its Change box to edit it."},
    {"Label7", "A checked box unlocks its field; Save writes the checked fields into every selected file."},
    {"Change1", "Change the title of the selected files."},
    {"Change2", "Change the artist of the selected files."},
    {"Change3", "Change the album of the selected files."},
    {"Change4", "Change the copyright text of the selected VQF files."},
    {"Change5", "Change the comment of the selected files."},
    {"Change6", "Change the further text of the selected VQF files (the box beside \"Permission to save\")."},
    {"Permission", "The VQF file has a further text, shown beside; uncheck to remove it when saving."},
    {"Edit5", "The further text of a VQF file."},
    {"Edit8", "The file name proposed from the tag: the name a saved file gets when \"Rename file\" is checked."},
    {"Rename", "Rename each saved file after its artist and title."},
    {"flname", "Make the proposed file name of artist and title; unchecked, of the title alone."},
    {"Label8", "Make the proposed file name of artist and title; unchecked, of the title alone."},
    {"decyr", "Write the Cyrillic letters of the proposed file name in Latin letters."},
    {"Save", "Write the checked fields into every selected file (and rename them when \"Rename file\" is "
             "checked)."},
    {"Stereo", "The channels of the selected VQF file."},
    {"Button3", "Select every file of the file list."},
    {"kbps", "The bit rate of the selected file, in kbit/s."},
    {"Label1", "The bit rate of the selected file, in kbit/s."},
    {"Label9", "The header row of songs.htm, written above each artist's songs."},
    {"Label10", "The row of songs.htm written for each song."},
    {"Mask", "Which songs the list takes, and which files the file list shows."},
    {"Format", "Write songs.htm (an HTML table of the rows below) or songs.bbs (a text list for bulletin "
               "boards)."},
    {"headers", "Write the header row above each artist's songs (HTML list)."},
    {"Sort", "Sort the list by folder, artist, title and type; unchecked, songs keep the order they are "
             "found in."},
    {"Fullname", "Show the artist as \"artist [album]\"."},
    {"Button1", "Write all these options to the settings file; the next start loads them."},
    {"Button2", "Put the built-in options back into the window, without saving them."},
    {"Scan", "List every song below the folder list's folder into songs.htm or songs.bbs, in the folder "
             "Pellucon was started in."},
    {"Play", "Play the selected file in the player."},
    {"Pause", "Pause the player, or go on playing."},
    {"Stop", "Stop the player."},
    {"Percents", "How far the player, the sort or the save has come."},
    {"Label11", "The command that plays a song: a program, with options, that is given the song's path."},
    {"Edit6", "The command that plays a song: a program, with options, that is given the song's path."},
    {"StatusBar1", "Where the last run or save stands."},
};

} // namespace

// Builds a tooltip of two paragraphs: what the box is, then the text it holds. Both are escaped,
// so a fragment containing a table tag shows the tag's own characters instead of being laid out as
// a table.
QString PlainTextTip(const QString& what, const QString& text)
{
    // A tooltip that looks like HTML is rendered as HTML: escape the text
    // and keep its blanks, so that a fragment shows exactly as typed.
    QString tip = QStringLiteral("<p>") + what.toHtmlEscaped() + QStringLiteral("</p>");
    // An empty box gets the first paragraph alone, without a blank one below it. A text of blanks
    // only is not empty and keeps its paragraph.
    if (!text.isEmpty())
        tip += QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
    return tip;
}

// Run this after the controls have been created and named: it sets each tooltip once and does not
// notice controls added later.
void SetControlTips(QWidget& form)
{
    // A name with no widget in the form is passed over. A label and its field are separate
    // widgets, so each needs a row of its own even where the text is the same, as with Label8 and
    // flname.
    for (const auto& [name, tip] : kTips)
        if (auto* control = form.findChild<QWidget*>(QString::fromLatin1(name)))
            control->setToolTip(QString::fromUtf8(tip));
}

// Answers the table's text for an object name, compared exactly and with regard to case. A name
// that is not in the table, such as title1, gives an empty string, which the accessible names take
// to mean that there is no description to add.
QString ControlTip(const QString& objectName)
{
    for (const auto& [name, tip] : kTips)
        if (objectName == QLatin1String(name))
            return QString::fromUtf8(tip);
    return {};
}

// Call it once for each box: every call adds another connection, and with two different values of
// what the connection made last would decide the tooltip.
void FollowTemplateText(QLineEdit* edit, const QString& what)
{
    // The lambda holds its own copy of what, because it runs long after this function has
    // returned.
    auto update = [edit, what](const QString& text) { edit->setToolTip(PlainTextTip(what, text)); };
    // The signal reports changes only, so the text already in the field needs this first call.
    update(edit->text());
    // textChanged is also emitted for texts set by code, so a fragment loaded into the field
    // updates the tooltip just as typing does. With edit as the context the connection ends when
    // the field is destroyed, and the captured pointer is not used after that.
    QObject::connect(edit, &QLineEdit::textChanged, edit, update);
}

// The same for a combo box, whose text can be typed or chosen from the list.
void FollowTemplateText(QComboBox* box, const QString& what)
{
    auto update = [box, what](const QString& text) { box->setToolTip(PlainTextTip(what, text)); };
    update(box->currentText());
    // editTextChanged comes from the line edit of an editable box; a box without one reports its
    // changes through currentTextChanged alone. Where one change emits both signals, the second
    // call sets the same tooltip again, which does no harm.
    QObject::connect(box, &QComboBox::editTextChanged, box, update);
    QObject::connect(box, &QComboBox::currentTextChanged, box, update);
}

} // namespace pellucon
