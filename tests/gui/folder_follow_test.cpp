// The file list follows its folder: files made, removed or renamed by others
// show by themselves; F5 reads the lists again at once; Ctrl+Q closes the
// window as its close button does.

#include "WindowFixture.h"

#include "gui/DirectoryListBox.h"
#include "gui/FileListBox.h"
#include "gui/WindowKeys.h"

#include <QElapsedTimer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

using namespace pellucon;
using namespace pellucon::test;

namespace {

using Names = std::vector<std::string>;

Names ListedNames(const TFileListBox& files)
{
    Names names;
    for (int row = 0; row < files.count(); ++row)
        names.push_back(files.nameAt(row));
    return names;
}

} // namespace

class FolderFollowTest : public QObject {
    Q_OBJECT
private slots:
    void changesMadeOutsideShowWithinASecond()
    {
        WindowPlace place;
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3"})
            WriteBytes(place.music() + "/" + name, "");
        auto form = StartWindow();
        auto* files = Control<TFileListBox>(*form, "FileListBox1");
        files->Select("b.mp3");
        QSignalSpy changes(files, &TFileListBox::changed);
        const std::string music = place.music();
        const struct {
            const char* what;
            std::function<void()> change;
            Names listed;
            Names selected;
            bool reported;  // a selected entry went: the tag editor follows
        } steps[] = {
            {"created", [&] { WriteBytes(music + "/a2.mp3", ""); }, {"a.mp3", "a2.mp3", "b.mp3", "c.mp3"}, {"b.mp3"}, false},
            {"removed", [&] { std::filesystem::remove(music + "/a.mp3"); }, {"a2.mp3", "b.mp3", "c.mp3"}, {"b.mp3"}, false},
            {"renamed", [&] { std::filesystem::rename(music + "/c.mp3", music + "/d.mp3"); }, {"a2.mp3", "b.mp3", "d.mp3"}, {"b.mp3"}, false},
            {"not a song", [&] { WriteBytes(music + "/e.txt", ""); }, {"a2.mp3", "b.mp3", "d.mp3"}, {"b.mp3"}, false},
            {"selected one renamed", [&] { std::filesystem::rename(music + "/b.mp3", music + "/z.mp3"); }, {"a2.mp3", "d.mp3", "z.mp3"}, {}, true},
        };
        for (const auto& step : steps) {
            changes.clear();
            QElapsedTimer clock;
            clock.start();
            step.change();
            if (step.listed != ListedNames(*files))
                QTRY_COMPARE_WITH_TIMEOUT(ListedNames(*files), step.listed, 3000);
            else
                QTest::qWait(500);
            QVERIFY2(clock.elapsed() < 1000, step.what);
            QCOMPARE(files->selectedNames(), step.selected);
            QCOMPARE(changes.isEmpty(), !step.reported);
        }
        QVERIFY(place.errors.isEmpty());
    }

    // Many changes at once fill the list afresh: the selection, the current
    // entry and the scroll position stay on the files that are still there.
    void manyChangesAtOnceKeepTheSelection()
    {
        WindowPlace place;
        for (int i = 0; i < 300; ++i)
            WriteBytes(place.music() + "/song" + std::to_string(1000 + i) + ".mp3", "");
        auto form = StartWindow();
        auto* files = Control<TFileListBox>(*form, "FileListBox1");
        files->Select("song1250.mp3");
        files->item(260)->setSelected(true);
        const int scrolled = files->verticalScrollBar()->value();
        QVERIFY(scrolled > 0);
        QSignalSpy changes(files, &TFileListBox::changed);
        for (int i = 0; i < 100; ++i) {
            std::filesystem::remove(place.music() + "/song" + std::to_string(1000 + i) + ".mp3");
            WriteBytes(place.music() + "/new" + std::to_string(i) + ".mp3", "");
        }
        QTRY_COMPARE_WITH_TIMEOUT(files->nameAt(0), std::string("new0.mp3"), 3000);
        QCOMPARE(files->count(), 300);
        QCOMPARE(files->selectedNames(), (Names{"song1250.mp3", "song1260.mp3"}));
        QCOMPARE(files->fileName(), place.music() + "/song1250.mp3");
        QCOMPARE(files->verticalScrollBar()->value(), scrolled);
        QVERIFY(changes.isEmpty());
    }

    // A big folder that goes on changing: it is read again a few times a
    // second, not once per change, and the window keeps turning.
    void aBigFolderThatKeepsChangingDoesNotHoldTheWindow()
    {
        WindowPlace place;
        constexpr int kFiles = 20000;
        for (int i = 0; i < kFiles; ++i)
            WriteBytes(place.music() + "/song" + std::to_string(i) + ".mp3", "");
        auto form = StartWindow();
        auto* files = Control<TFileListBox>(*form, "FileListBox1");
        QCOMPARE(files->count(), kFiles);

        // A new file every 10 ms for two seconds, while a 10 ms timer of the
        // window's own loop tells how long the loop was kept from turning.
        int made = 0;
        QTimer maker;
        connect(&maker, &QTimer::timeout, [&] { WriteBytes(place.music() + "/new" + std::to_string(made++) + ".mp3", ""); });
        QElapsedTimer sinceLastTurn;
        qint64 heldMs = 0;
        QTimer probe;
        connect(&probe, &QTimer::timeout, [&] { heldMs += std::max<qint64>(0, sinceLastTurn.restart() - 10); });
        maker.start(10);
        probe.start(10);
        sinceLastTurn.start();
        QTest::qWait(2000);
        maker.stop();
        probe.stop();
        QVERIFY2(heldMs < 1000, QByteArray::number(heldMs) + " ms of 2000 held");
        QTRY_COMPARE_WITH_TIMEOUT(files->count(), kFiles + made, 5000);
        QVERIFY(place.errors.isEmpty());
    }

    void f5ReadsTheFolderAndItsFilesAgainAtOnce()
    {
        WindowPlace place;
        WriteBytes(place.music() + "/a.mp3", "");
        auto form = StartWindow();
        auto* files = Control<TFileListBox>(*form, "FileListBox1");
        auto* folders = Control<TDirectoryListBox>(*form, "DirectoryListBox1");
        const int foldersBefore = folders->currentItem()->childCount();
        WriteBytes(place.music() + "/b.mp3", "");
        std::filesystem::create_directories(place.music() + "/new folder");
        form->findChild<TWindowKeys*>()->ReadAgain();  // before any event of the watch is handled
        QCOMPARE(ListedNames(*files), (Names{"a.mp3", "b.mp3"}));
        QCOMPARE(folders->currentItem()->childCount(), foldersBefore + 1);

        // And by its key.
        WriteBytes(place.music() + "/c.mp3", "");
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_F5);
        QCOMPARE(files->count(), 3);
        QVERIFY(place.errors.isEmpty());
    }

    void ctrlQClosesTheWindowAsClosingItDoes()
    {
        WindowPlace place;
        auto form = StartWindow();
        QSignalSpy closed(form.get(), &TForm1::closed);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form.get(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(closed.count(), 1);
        QVERIFY(!form->isVisible());
        // What the window holds of the settings is in the file.
        const auto stored = StoredValues(place.settingsFile());
        QCOMPARE(stored.at("created"), std::string("1"));
        QCOMPARE(stored.at("PathToWinamp"), std::string("xdg-open"));
    }
};

QTEST_MAIN(FolderFollowTest)
#include "folder_follow_test.moc"
