/*
 * Holds one table of object names with spoken names and descriptions, and applies it to the
 * children of a form. The table is built on first use, partly from a fixed list and partly from a
 * loop over the numbered template rows. Applying it looks up each control by object name, so the
 * controls must exist and carry their object names by then. An entry without a description borrows
 * the text of the tooltip table.
 */
#include "gui/AccessibleNames.h"

#include "gui/ControlTips.h"

#include <QWidget>

namespace pellucon {

namespace {

std::vector<TAccessibleName> MakeNames()
{
    std::vector<TAccessibleName> names = {
        {"DirectoryListBox1", "Folders", {}},
        {"DriveComboBox1", "Drive", {}},
        {"FileListBox1", "Files", {}},
        {"Edit1", "Title", {}},
        {"Edit2", "Author", {}},
        {"Edit3", "Album", {}},
        {"Edit4", "Copyright", {}},
        {"RichEdit1", "Comment", {}},
        {"Edit5", "VQF file name", {}},
        {"Edit8", "Proposed file name", {}},
        {"Change1", "Change title", {}},
        {"Change2", "Change author", {}},
        {"Change3", "Change album", {}},
        {"Change4", "Change copyright", {}},
        {"Change5", "Change comment", {}},
        {"Change6", "Change VQF file name", {}},
        {"flname", "Compose file name of artist and song name", {}},
        {"Stereo", "Channels", {}},
        {"kbps", "Bit rate", {}},
        {"Label9", "Header format", {}},
        {"Label10", "String format", {}},
        {"Mask", "Scan for", {}},
        {"Format", "List format", {}},
        {"Percents", "Progress", {}},
        {"Edit6", "Player", {}},
        {"Image1", "Pellucon", {}},
        {"StatusBar1", "Status", {}},
    };
    // The template rows: the box's tooltip shows its whole text as HTML, so
    // the description says what the box is for in plain words.
    for (int i = 1; i <= 8; ++i) {
        // With i = 3 the loop names title3, song3, tchoice3 and schoice3; these strings must match
        // the object names exactly.
        names.push_back({QStringLiteral("title%1").arg(i), QStringLiteral("Header fragment %1").arg(i),
                         QStringLiteral("Written as typed into the header row of songs.htm.")});
        names.push_back({QStringLiteral("song%1").arg(i), QStringLiteral("Song fragment %1").arg(i),
                         QStringLiteral("Written as typed into each song's row of songs.htm.")});
        // A field choice stands between two fragments, so eight fragments have seven choices: the
        // last round adds title8 and song8 only.
        if (i == 8)
            break;
        names.push_back({QStringLiteral("tchoice%1").arg(i), QStringLiteral("Header field %1").arg(i),
                         QStringLiteral("The field written into the header row after fragment %1.").arg(i)});
        names.push_back({QStringLiteral("schoice%1").arg(i), QStringLiteral("Song field %1").arg(i),
                         QStringLiteral("The field written into each song's row after fragment %1.").arg(i)});
    }
    return names;
}

} // namespace

const std::vector<TAccessibleName>& AccessibleNames()
{
    // Built once and kept until the program ends, so the returned reference stays valid for
    // callers.
    static const std::vector<TAccessibleName> names = MakeNames();
    return names;
}

void SetAccessibleNames(QWidget& form)
{
    for (const TAccessibleName& entry : AccessibleNames()) {
        // The search goes through all levels of children. An entry whose control is not in the
        // form is skipped and the rest still apply.
        QWidget* control = form.findChild<QWidget*>(entry.control);
        if (!control)
            continue;
        control->setAccessibleName(entry.name);
        // Taken from the tip table and not from the widget's tooltip, so it does not matter
        // whether the tooltips have been set yet.
        const QString description = entry.description.isEmpty() ? ControlTip(entry.control) : entry.description;
        // A description equal to the name is left out, since a screen reader would say the same
        // words twice.
        if (description != entry.name)
            control->setAccessibleDescription(description);
    }
}

} // namespace pellucon
