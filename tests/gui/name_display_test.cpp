// File names whose bytes are no UTF-8 are shown in the window's tag code
// page, in the file list, the folder list, the status line and the error box
// alike; control characters of a name are shown escaped.

#include "WindowFixture.h"

#include "gui/DirectoryListBox.h"
#include "gui/FileListBox.h"
#include "gui/TagCodePageMenu.h"
#include "songlist/SongFiles.h"
#include "songlist/WithoutPermissionBypass.h"

#include <QAction>
#include <QPushButton>
#include <QStatusBar>

#include <filesystem>

using namespace pellucon;
using namespace pellucon::test;

namespace {

// "Caf\xE9" as each page reads it.
const QString kLatin1252 = QString::fromUtf8("Caf\u00E9");
// The byte 0xE9 stands for a different letter in each page. Followed by "." or by the end of the
// name it is no valid UTF-8, so the page has to decide.
const QString kLatin1251 = QString::fromUtf8("Caf\u0439");

// Texts in row order, so comparing them checks the sorting as well as the names.
QStringList Shown(const TFileListBox& files)
{
    QStringList names;
    for (int row = 0; row < files.count(); ++row)
        names << files.item(row)->text();
    return names;
}

// One byte is changed in place and the length stays, so the reader asks for more than the file
// holds and reports "Read beyond end of file."
std::string DamagedVqf()
{
    std::string bytes = VqfBytes(VqfTexts{});
    bytes[47] = 120;  // a chunk runs past the end of the file
    return bytes;
}

// Throws instead of using QVERIFY, which would leave just this helper and let the test go on
// without its click. The mouse event goes to the viewport, so selection and handlers run as they
// do for a user.
void Click(TFileListBox& files, const QString& shown)
{
    const QList<QListWidgetItem*> found = files.findItems(shown, Qt::MatchExactly);
    if (found.size() != 1)
        throw std::runtime_error("not listed once: " + shown.toStdString());
    QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, files.visualItemRect(found.front()).center());
}

} // namespace

// The tests look at a name from two sides: the shown text, which follows the page, and the raw
// bytes in selectedNames() and nameAt(), which must stay the same because files are opened by
// them.
class NameDisplayTest : public QObject {
    Q_OBJECT
private slots:
    void fileListAndErrorBoxReadNamesInThePage();
    void folderListAndStatusLineReadNamesInThePage();
    void controlCharactersOfANameAreEscaped();
};

void NameDisplayTest::fileListAndErrorBoxReadNamesInThePage()
{
    WindowPlace place;
    // Must exist before StartWindow, since the first comparisons expect page 1252 without any use
    // of the menu.
    WriteBytes(place.settingsFile(), "[Settings]\ncodepage=1252\n");
    WriteBytes(place.music() + "/Caf\xE9.mp3", Mp3Bytes(4096));
    WriteBytes(place.music() + "/Caf\xE9.vqf", DamagedVqf());
    auto form = StartWindow();
    auto* files = Control<TFileListBox>(*form, "FileListBox1");
    files->Reread();
    QCOMPARE(Shown(*files), (QStringList{kLatin1252 + ".mp3", kLatin1252 + ".vqf"}));

    // Selecting the entry makes the window read the damaged file, and the box that follows names
    // it in the current page.
    Click(*files, kLatin1252 + ".vqf");
    QCOMPARE(place.errors, QStringList{"Read beyond end of file.\n" + QString::fromStdString(place.music()) + "/" +
                                       kLatin1252 + ".vqf"});
    QCOMPARE(files->selectedNames(), std::vector<std::string>{"Caf\xE9.vqf"});

    // Another page shows the same entries again; the raw names and the
    // selection stay.
    place.errors.clear();
    form->codePageMenu().action(TCodePage::Cp1251)->trigger();
    QCOMPARE(Shown(*files), (QStringList{kLatin1251 + ".mp3", kLatin1251 + ".vqf"}));
    QCOMPARE(files->selectedNames(), std::vector<std::string>{"Caf\xE9.vqf"});
    QCOMPARE(files->nameAt(0), std::string("Caf\xE9.mp3"));
    // Moves the selection away first. The .vqf entry is still selected from before, and clicking
    // it again would be no change that makes the window read it anew. The intact .mp3 must add no
    // box of its own.
    Click(*files, kLatin1251 + ".mp3");
    Click(*files, kLatin1251 + ".vqf");
    QCOMPARE(place.errors, QStringList{"Read beyond end of file.\n" + QString::fromStdString(place.music()) + "/" +
                                       kLatin1251 + ".vqf"});
}

void NameDisplayTest::folderListAndStatusLineReadNamesInThePage()
{
    WindowPlace place;
    WriteBytes(place.settingsFile(), "[Settings]\ncodepage=1252\n");
    const std::string closed = place.music() + "/Caf\xE9";
    WriteBytes(closed + "/two.mp3", Mp3Bytes(4096));
    auto form = StartWindow();
    auto* folders = Control<TDirectoryListBox>(*form, "DirectoryListBox1");
    // The folders form a tree; without MatchRecursive only its top entries would be searched, and
    // this one lies deeper.
    QVERIFY(!folders->findItems(kLatin1252, Qt::MatchExactly | Qt::MatchRecursive).isEmpty());

    std::filesystem::permissions(closed, std::filesystem::perms::none);
    {
        // Root would get into the closed folder in spite of its mode bits, and then no folder
        // would be skipped.
        const WithoutPermissionBypass asUser;
        Control<QPushButton>(*form, "Scan")->click();
    }
    // Opened again before the checks, so that a failing one leaves no folder behind that cannot be
    // emptied.
    std::filesystem::permissions(closed, std::filesystem::perms::owner_all);
    QVERIFY2(place.errors.isEmpty(), qPrintable(place.errors.join('\n')));
    QCOMPARE(Control<QStatusBar>(*form, "StatusBar1")->currentMessage(),
             "Finished, one folder skipped: " + QString::fromStdString(place.music()) + "/" + kLatin1252 +
                 "/: File access denied");

    form->codePageMenu().action(TCodePage::Cp1251)->trigger();
    QVERIFY(!folders->findItems(kLatin1251, Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
    // The old reading must be gone, which shows that the entries were replaced and not added a
    // second time.
    QVERIFY(folders->findItems(kLatin1252, Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}

void NameDisplayTest::controlCharactersOfANameAreEscaped()
{
    WindowPlace place;
    // The escape byte 0x1B is plain ASCII and so valid UTF-8: no page is involved here, and the
    // name must be escaped all the same.
    WriteBytes(place.music() + "/bad\x1B[31mred.vqf", DamagedVqf());
    auto form = StartWindow();
    auto* files = Control<TFileListBox>(*form, "FileListBox1");
    files->Reread();
    // The doubled backslash makes this the four visible characters \x1B, where the file name has a
    // single byte.
    const QString shown = QStringLiteral("bad\\x1B[31mred.vqf");
    QCOMPARE(Shown(*files), QStringList{shown});
    Click(*files, shown);
    QCOMPARE(place.errors,
             QStringList{"Read beyond end of file.\n" + QString::fromStdString(place.music()) + "/" + shown});
    QCOMPARE(files->selectedNames(), std::vector<std::string>{"bad\x1B[31mred.vqf"});
}

QTEST_MAIN(NameDisplayTest)
#include "name_display_test.moc"
