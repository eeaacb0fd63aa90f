// The window opened at a folder or a file the command line names.

#include "WindowFixture.h"

#include "gui/DirectoryListBox.h"
#include "gui/FileListBox.h"
#include "gui/StartLocation.h"

#include <QLineEdit>

using namespace pellucon;
using namespace pellucon::test;

namespace {

// Builds a window, sends it to the start location, shows it and returns it once initRan() is true,
// so a test compares the state after the first activation. GoToStartLocation runs before show(),
// so a selected file has to survive what the activation does to the list. The caller's WindowPlace
// must exist first, since the window starts in its folder.
std::unique_ptr<TForm1> StartWindowAt(const TStartLocation& start)
{
    auto form = std::make_unique<TForm1>();
    GoToStartLocation(*form, start);
    form->show();
    // Events are handled while this waits, for up to five seconds. QVERIFY would not compile here,
    // because it leaves with a plain return and this function returns a value.
    if (!QTest::qWaitFor([&] { return form->initRan(); }, 5000))
        throw std::runtime_error("the window was never activated");
    return form;
}

} // namespace

class StartLocationTest : public QObject {
    Q_OBJECT
private slots:
    void opensAtTheFolderWithTheFileSelected_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("selected");
        QTest::newRow("folder") << "" << "";
        QTest::newRow("file") << "b song.mp3" << "b song.mp3";
        // The folder still opens when the file is not listed; the empty second column expects no
        // selection and no current file.
        QTest::newRow("file the list does not show") << "notes.txt" << "";
    }
    void opensAtTheFolderWithTheFileSelected()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, selected);
        WindowPlace place;
        const std::string elsewhere = place.root() + "/elsewhere";
        for (const char* name : {"a.mp3", "b song.mp3", "c.vqf", "notes.txt"})
            WriteBytes(elsewhere + "/" + name, "");
        auto form = StartWindowAt({elsewhere, fileName.toStdString()});
        auto* files = Control<TFileListBox>(*form, "FileListBox1");
        QCOMPARE(Control<TDirectoryListBox>(*form, "DirectoryListBox1")->directory(), elsewhere);
        QCOMPARE(files->directory(), elsewhere);
        // Four files are written and three counted, because the start mask lists only mp3 and vqf
        // names.
        QCOMPARE(files->count(), 3);
        QCOMPARE(files->selectedNames(),
                 selected.isEmpty() ? std::vector<std::string>{} : std::vector<std::string>{selected.toStdString()});
        QCOMPARE(files->fileName(), selected.isEmpty() ? std::string() : elsewhere + "/" + selected.toStdString());
        // The lists are written where the window opened.
        QCOMPARE(form->runState().OutputDir, elsewhere + "/");
        QVERIFY(place.errors.isEmpty());
    }

    // The stored mask is taken before the file is selected.
    void theFileIsSelectedAfterTheStoredMask()
    {
        WindowPlace place;
        WriteBytes(place.music() + "/a.mp3", "");
        WriteBytes(place.music() + "/b.mp3", "");
        // Mask 0 switches the list to *.MP3 during start-up. Both files match it and the expected
        // one is second, so selecting the first entry would not pass.
        WriteBytes(place.settingsFile(), "[Settings]\ncreated=1\nmask=0\n");
        auto form = StartWindowAt({place.music(), "b.mp3"});
        QCOMPARE(form->fileListMask(), std::string("*.MP3"));
        QCOMPARE(Control<TFileListBox>(*form, "FileListBox1")->selectedNames(), std::vector<std::string>{"b.mp3"});
    }

    void aFolderThatCannotBeReadLeavesTheWindowWhereItWas()
    {
        WindowPlace place;
        // Nothing creates this folder, so one error is reported and the window still starts.
        auto form = StartWindowAt({place.root() + "/gone", "x.mp3"});
        QCOMPARE(Control<TFileListBox>(*form, "FileListBox1")->directory(), place.music());
        QCOMPARE(place.errors.size(), 1);
    }
};

QTEST_MAIN(StartLocationTest)
#include "start_location_test.moc"
