// The drive box, the folder list and the file list on a temporary tree: what
// they show, how they follow each other, and a drive that cannot be read.

#include "WindowFixture.h"

#include "browse/FolderEntries.h"
#include "gui/DirectoryListBox.h"
#include "gui/DriveComboBox.h"
#include "gui/FileListBox.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <sys/stat.h>

using namespace pellucon;
using namespace pellucon::test;

namespace {

const std::string kCyrillicName = "\xcf\xe5\xf1\xed\xff.mp3";  // "Песня.mp3" in Windows-1251

QStringList Shown(const TFileListBox& list)
{
    QStringList names;
    for (int row = 0; row < list.count(); ++row)
        names << list.item(row)->text();
    return names;
}

// The folder list's entries, each as "path" of its item.
QStringList Paths(const TDirectoryListBox& list)
{
    QStringList paths;
    for (QTreeWidgetItemIterator it(const_cast<TDirectoryListBox*>(&list)); *it; ++it)
        paths << QString::fromStdString(list.pathAt(*it));
    return paths;
}

QTreeWidgetItem* ItemOf(TDirectoryListBox& list, const std::string& path)
{
    for (QTreeWidgetItemIterator it(&list); *it; ++it)
        if (list.pathAt(*it) == path)
            return *it;
    return nullptr;
}

} // namespace

class ListsTest : public QObject {
    Q_OBJECT
private slots:
    void listsFollowEachOther();
    void selectionAndRawNames();
    void driveThatCannotBeRead();
};

void ListsTest::listsFollowEachOther()
{
    WindowPlace place;
    const std::string music = place.music();
    for (const char* name : {"b.mp3", "A.MP3", "c.VQF", ".hidden.mp3", "notes.txt", "Alpha/x.mp3", "Alpha/y.vqf",
                             "beta/z.mp3", ".private/w.mp3"})
        WriteBytes(music + "/" + name, "x");
    WriteBytes(music + "/" + kCyrillicName, "x");
    std::filesystem::create_directories(music + "/folder.mp3");
    std::filesystem::create_directory_symlink(music + "/beta", music + "/link");
    std::filesystem::create_symlink(music + "/b.mp3", music + "/linked.mp3");
    QCOMPARE(::mkfifo((music + "/pipe.mp3").c_str(), 0600), 0);

    auto form = StartWindow();
    auto* folders = Control<TDirectoryListBox>(*form, "DirectoryListBox1");
    auto* files = Control<TFileListBox>(*form, "FileListBox1");
    auto* drives = Control<TDriveComboBox>(*form, "DriveComboBox1");

    QCOMPARE(drives->drive(), DriveRootOf(music));
    QCOMPARE(folders->directory(), music);
    // Ancestors from "/" down to the folder, then its sub-folders by name.
    QStringList expected;
    for (std::string path = music; path != "/"; path = ParentFolder(path))
        expected.prepend(QString::fromStdString(path));
    expected.prepend("/");
    for (const char* sub : {"Alpha", "beta", "folder.mp3", "link"})
        expected << QString::fromStdString(music + "/" + sub);
    QCOMPARE(Paths(*folders), expected);
    QCOMPARE(folders->pathAt(folders->currentItem()), music);
    QCOMPARE(Shown(*files), (QStringList{"A.MP3", "b.mp3", "c.VQF", "linked.mp3", "Песня.mp3"}));

    // Entering a sub-folder: the file list follows and reports its change.
    QSignalSpy fileChanges(files, &TFileListBox::changed);
    QSignalSpy folderChanges(folders, &TDirectoryListBox::changed);
    emit folders->itemActivated(ItemOf(*folders, music + "/Alpha"), 0);
    QCOMPARE(folders->directory(), music + "/Alpha");
    QCOMPARE(files->directory(), music + "/Alpha");
    QCOMPARE(Shown(*files), (QStringList{"x.mp3", "y.vqf"}));
    QCOMPARE(fileChanges.count(), 1);
    QCOMPARE(folderChanges.count(), 1);
    QCOMPARE(folders->pathAt(folders->currentItem()), music + "/Alpha");
    // The output folder stays the folder of start-up.
    QCOMPARE(form->runState().OutputDir, music + "/");

    // Back up by the ancestor entry; the same folder again changes nothing.
    emit folders->itemActivated(ItemOf(*folders, music), 0);
    QCOMPARE(files->directory(), music);
    folders->setDirectory(music);
    QCOMPARE(folderChanges.count(), 2);

    // A drive change: the folder list goes to the drive's root, the file list follows.
    drives->setDrive(music + "/beta");
    QCOMPARE(drives->drive(), music + "/beta");
    QCOMPARE(folders->directory(), music + "/beta");
    QCOMPARE(Shown(*files), QStringList{"z.mp3"});
    // Picking the drive that is already selected changes nothing.
    const auto changesBefore = folderChanges.count();
    drives->setDrive(music + "/beta");
    QCOMPARE(folderChanges.count(), changesBefore);
    QVERIFY(place.errors.isEmpty());
}

void ListsTest::selectionAndRawNames()
{
    WindowPlace place;
    const std::string music = place.music();
    WriteBytes(music + "/a.mp3", "x");
    WriteBytes(music + "/b.mp3", "x");
    WriteBytes(music + "/" + kCyrillicName, "x");
    auto form = StartWindow();
    auto* files = Control<TFileListBox>(*form, "FileListBox1");
    auto* play = Control<QPushButton>(*form, "Play");
    QVERIFY(files->fileName().empty());

    // A click on an entry: it is the current file, the player buttons come on.
    const QRect second = files->visualItemRect(files->item(2));
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(files->fileName(), music + "/" + kCyrillicName);  // the raw bytes, not the shown text
    QVERIFY(play->isEnabled() && Control<QPushButton>(*form, "Stop")->isEnabled());

    // Ctrl-click another: two selected, the focused one is current.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      files->visualItemRect(files->item(0)).center());
    QCOMPARE(files->selectedNames(), (std::vector<std::string>{"a.mp3", kCyrillicName}));
    QCOMPARE(files->fileName(), music + "/a.mp3");

    // Ctrl-click the focused one off: no current file, the fields are emptied.
    Control<QLineEdit>(*form, "Edit8")->setText("stale");
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      files->visualItemRect(files->item(0)).center());
    QCOMPARE(files->selectedNames(), std::vector<std::string>{kCyrillicName});
    QVERIFY(files->fileName().empty());
    QVERIFY(!play->isEnabled());
    QCOMPARE(Control<QLineEdit>(*form, "Edit8")->text(), QString());
    QVERIFY(!Control<QLabel>(*form, "Label1")->isVisible());
}

void ListsTest::driveThatCannotBeRead()
{
    WindowPlace place;
    const std::string music = place.music();
    WriteBytes(music + "/a.mp3", "x");
    auto form = StartWindow();
    auto* folders = Control<TDirectoryListBox>(*form, "DirectoryListBox1");
    auto* files = Control<TFileListBox>(*form, "FileListBox1");
    auto* drives = Control<TDriveComboBox>(*form, "DriveComboBox1");

    const std::string gone = place.root() + "/no-medium";
    drives->setDrive(gone);
    QCOMPARE(place.errors, QStringList{"File not found.\n" + QString::fromStdString(gone)});
    QCOMPARE(drives->drive(), gone);
    QCOMPARE(folders->directory(), music);
    QCOMPARE(files->directory(), music);
    QCOMPARE(Shown(*files), QStringList{"a.mp3"});

    // The window goes on: another drive works.
    drives->setDrive(place.root());
    QCOMPARE(folders->directory(), place.root());
    QCOMPARE(files->directory(), place.root());
    QCOMPARE(place.errors.size(), 1);
}

QTEST_MAIN(ListsTest)
#include "lists_test.moc"
