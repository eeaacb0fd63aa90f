// "Generate!": the run takes the folder list's folder and the controls'
// options and writes its list into OutputDir, the folder of start-up; a
// failing run shows the error box and the window goes on.

#include "WindowFixture.h"

#include "gui/DirectoryListBox.h"
#include "gui/RadioGroup.h"
#include "songlist/SongFiles.h"
#include "songlist/WithoutPermissionBypass.h"

#include "platform/FolderLock.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

using namespace pellucon;
using namespace pellucon::test;

// Drives whole generator runs through the real window, from the click on Scan to the bytes of the
// list on disk. A test fills the temporary tree of WindowPlace before StartWindow, sets controls,
// clicks, and then reads the boxes gathered in place.errors, the status line and the written list.
// The checks follow the click directly, so they count on the run being over when click() returns.
// Where a test closes a folder or starts a thread, it undoes that before its first check, since a
// failing Qt check returns from the slot at once.
class GenerateTest : public QObject {
    Q_OBJECT
private slots:
    void generate_data();
    void generate();
    void unwritableOutputFolder();
    void skippedFolderStaysOnTheStatusLine();
    void waitsForAnotherRunWritingThere();
};

// Qt Test pairs this slot with generate() by the _data suffix and runs generate() once for a row,
// with a new tree and a new window.
void GenerateTest::generate_data()
{
    // Item indexes of the two radio groups: format 0 writes songs.htm and 1 writes songs.bbs, mask
    // 1 takes VQF files alone and 2 takes both types.
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("maskItem");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QStringList>("contains");
    QTest::addColumn<QStringList>("lacks");
    // Just the front of the final message; generate() appends the output folder and the file name.
    // The rows cover both the plural and the singular form of "song".
    QTest::addColumn<QString>("finished");
    QTest::newRow("HTML, both types") << 0 << 2 << "songs.htm" << QStringList{"First Song", "Second Song", "Tale"}
                                      << QStringList{"Outside"} << "Finished. 3 songs in ";
    QTest::newRow("text list") << 1 << 2 << "songs.bbs" << QStringList{"First Song", "Tale"} << QStringList{"Outside"}
                               << "Finished. 3 songs in ";
    QTest::newRow("VQF only lists no MP3") << 0 << 1 << "songs.htm" << QStringList{"Tale"}
                                           << QStringList{"First Song", "Second Song"} << "Finished. 1 song in ";
}

void GenerateTest::generate()
{
    QFETCH(int, format);
    QFETCH(int, maskItem);
    QFETCH(QString, written);
    QFETCH(QStringList, contains);
    QFETCH(QStringList, lacks);
    QFETCH(QString, finished);

    WindowPlace place;
    const std::string scan = place.music() + "/scan";
    WriteBytes(scan + "/one.mp3", Mp3Bytes(4096, Id3Texts{"First Song", "Artist", "Album", ""}));
    // Covers two rules at once: sub-folders are scanned too, and the extension matches in any
    // letter case.
    WriteBytes(scan + "/deeper/two.MP3", Mp3Bytes(4096, Id3Texts{"Second Song", "Artist", "Album", ""}));
    VqfTexts tale;
    tale.title = "Tale";
    tale.author = "Teller";
    WriteBytes(scan + "/three.vqf", VqfBytes(tale));
    // This file lies in the start-up folder, above the scanned one. A run that took its input from
    // the start-up folder would list "Outside", which each row names as lacking.
    WriteBytes(place.music() + "/outside.mp3", Mp3Bytes(4096, Id3Texts{"Outside", "Nobody", "", ""}));

    auto form = StartWindow();
    Control<TRadioGroup>(*form, "Format")->item(format)->click();
    Control<TRadioGroup>(*form, "Mask")->item(maskItem)->click();
    Control<TDirectoryListBox>(*form, "DirectoryListBox1")->setDirectory(scan);
    Control<QPushButton>(*form, "Scan")->click();

    // Checked ahead of the status line, so that a failed run reports the text of its error box and
    // not just a message that differs.
    QVERIFY2(place.errors.isEmpty(), qPrintable(place.errors.join('\n')));
    // The first row expects "Finished. 3 songs in ", then the start-up folder with its slash, then
    // "songs.htm".
    QCOMPARE(Control<QStatusBar>(*form, "StatusBar1")->currentMessage(),
             finished + QString::fromStdString(place.music() + "/") + written);
    QVERIFY(!Control<QProgressBar>(*form, "Percents")->isVisible());
    // Written where the window started, not into the scanned folder.
    QVERIFY(!std::filesystem::exists(scan + "/" + written.toStdString()));
    // The bytes are decoded as UTF-8; the texts looked for are plain ASCII, so the comparison does
    // not hang on how other letters are written.
    const QString list = QString::fromStdString(ReadBytes(place.music() + "/" + written.toStdString()));
    for (const QString& text : contains)
        QVERIFY2(list.contains(text), qPrintable(text));
    for (const QString& text : lacks)
        QVERIFY2(!list.contains(text), qPrintable(text));
}

void GenerateTest::unwritableOutputFolder()
{
    WindowPlace place;
    WriteBytes(place.music() + "/one.mp3", Mp3Bytes(4096, Id3Texts{"First Song", "Artist", "", ""}));
    WriteBytes(place.root() + "/plain-file", "x");
    auto form = StartWindow();
    auto* status = Control<QStatusBar>(*form, "StatusBar1");

    // A folder below a regular file cannot exist, not even for root.
    form->runState().OutputDir = place.root() + "/plain-file/";
    Control<QPushButton>(*form, "Scan")->click();
    // One failure gives one box. The same count after the second run then proves that the second
    // run added none.
    QCOMPARE(place.errors.size(), 1);
    QVERIFY(!status->currentMessage().startsWith(QStringLiteral("Finished.")));
    QVERIFY(!std::filesystem::exists(place.music() + "/songs.htm"));

    // The window goes on: the next run with a usable folder works.
    form->runState().OutputDir = place.music() + "/";
    Control<QPushButton>(*form, "Scan")->click();
    QCOMPARE(place.errors.size(), 1);
    QCOMPARE(status->currentMessage(), QString::fromStdString("Finished. 1 song in " + place.music() + "/songs.htm"));
    QVERIFY(QString::fromStdString(ReadBytes(place.music() + "/songs.htm")).contains("First Song"));
}

void GenerateTest::skippedFolderStaysOnTheStatusLine()
{
    WindowPlace place;
    WriteBytes(place.music() + "/one.mp3", Mp3Bytes(4096, Id3Texts{"First Song", "Artist", "", ""}));
    WriteBytes(place.music() + "/closed/two.mp3", Mp3Bytes(4096, Id3Texts{"Unseen", "Artist", "", ""}));
    // Closed after its file is written, because nothing could be created in it afterwards without
    // root's rights.
    std::filesystem::permissions(place.music() + "/closed", std::filesystem::perms::none);
    auto form = StartWindow();
    {
        // Mode bits do not stop root, so a test run as root would read the closed folder and skip
        // nothing. The guard covers just the click and is gone before the permissions are given
        // back.
        const WithoutPermissionBypass asUser;
        Control<QPushButton>(*form, "Scan")->click();
    }
    // Has to come before the checks: a failing one leaves the slot, and a folder without
    // permissions could not be emptied by an ordinary user during clean-up.
    std::filesystem::permissions(place.music() + "/closed", std::filesystem::perms::owner_all);
    QVERIFY2(place.errors.isEmpty(), qPrintable(place.errors.join('\n')));
    // The list is written without the folder, and the window says which.
    QCOMPARE(Control<QStatusBar>(*form, "StatusBar1")->currentMessage(),
             QString::fromStdString("Finished, one folder skipped: " + place.music() + "/closed/: File access denied"));
    const std::string list = ReadBytes(place.music() + "/songs.htm");
    QVERIFY(list.find("First Song") != std::string::npos);
    QVERIFY(list.find("Unseen") == std::string::npos);
}

void GenerateTest::waitsForAnotherRunWritingThere()
{
    WindowPlace place;
    WriteBytes(place.music() + "/one.mp3", Mp3Bytes(4096, Id3Texts{"First Song", "Artist", "", ""}));
    auto form = StartWindow();
    auto* status = Control<QStatusBar>(*form, "StatusBar1");
    // The waiting message is replaced by the final one before click() returns, so it can be found
    // only in a record begun before the click.
    QSignalSpy shown(status, &QStatusBar::messageChanged);
    // Held on the run's output folder before the click, which makes the run meet a lock that is
    // already taken.
    auto lock = std::make_unique<TFolderLock>(place.music(), [] {});
    // The click keeps this thread busy until the run ends, so the lock has to be released from a
    // second thread. It holds lock by reference and must end before lock goes out of scope.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        lock.reset();
    });
    Control<QPushButton>(*form, "Scan")->click();
    // Joined before the first check: a failing check would return and destroy a thread that is
    // still joinable, which ends the whole program.
    release.join();
    QVERIFY2(place.errors.isEmpty(), qPrintable(place.errors.join('\n')));
    QCOMPARE(status->currentMessage(), QString::fromStdString("Finished. 1 song in " + place.music() + "/songs.htm"));
    QStringList messages;
    for (const QList<QVariant>& signal : shown)
        messages << signal.at(0).toString();
    QVERIFY2(messages.contains(QString::fromStdString("Waiting for another run writing into " + place.music() + "/ ...")),
             qPrintable(messages.join('\n')));
    QVERIFY(QString::fromStdString(ReadBytes(place.music() + "/songs.htm")).contains("First Song"));
}

QTEST_MAIN(GenerateTest)
#include "generate_test.moc"
