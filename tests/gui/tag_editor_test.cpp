// The tag editor in the window, on real files: what a selection shows, the
// rules that unlock fields and Save, the marks on texts a save would change,
// and Save into many files with renames, read back byte for byte.

#include "WindowFixture.h"

#include "gui/FieldMarks.h"
#include "gui/FileListBox.h"
#include "gui/TagHandlers.h"
#include "songlist/SongFiles.h"
#include "support/FifoUnblocker.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <filesystem>
#include <sys/stat.h>

using namespace pellucon;
using namespace pellucon::test;

namespace {

// Writes down the stop command, and whether a song file had changed by then.
class StopRecordingLink final : public NoPlayerLink {
public:
    void PressStop() override
    {
        ++stops;
        if (!watched.empty())
            watchedAtStop = ReadBytes(watched);
    }
    int stops = 0;
    std::string watched;
    std::string watchedAtStop;
};

const std::string kShuka = "\xD9\xF3\xEA\xE0";  // "Щука" in Windows-1251

struct TagWindow {
    TagWindow()
    {
        auto recording = std::make_unique<StopRecordingLink>();
        link = recording.get();
        form = std::make_unique<TForm1>(std::move(recording));
        form->show();
        if (!QTest::qWaitFor([&] { return form->initRan(); }, 5000))
            throw std::runtime_error("the window was never activated");
    }

    std::string Path(const std::string& name) const { return place.music() + "/" + name; }
    TFileListBox& files() { return *Control<TFileListBox>(*form, "FileListBox1"); }
    QLineEdit& edit(const char* name) { return *Control<QLineEdit>(*form, name); }
    QCheckBox& box(const char* name) { return *Control<QCheckBox>(*form, name); }
    QString text(const char* name) { return Control<QLineEdit>(*form, name)->text(); }
    QString label(const char* name) { return Control<QLabel>(*form, name)->text(); }
    bool enabled(const char* name) { return Control<QWidget>(*form, name)->isEnabled(); }
    QString status() { return Control<QStatusBar>(*form, "StatusBar1")->currentMessage(); }

    // Re-reads the folder after the test wrote files into it.
    void Reread() { files().Reread(); }
    int Row(const std::string& name)
    {
        for (int row = 0; row < files().count(); ++row)
            if (files().nameAt(row) == name)
                return row;
        throw std::runtime_error("not listed: " + name);
    }
    // A click on an entry: it alone is selected and current.
    void Select(const std::string& name)
    {
        QTest::mouseClick(files().viewport(), Qt::LeftButton, {}, files().visualItemRect(files().item(Row(name))).center());
    }
    void CtrlClick(const std::string& name)
    {
        QTest::mouseClick(files().viewport(), Qt::LeftButton, Qt::ControlModifier,
                          files().visualItemRect(files().item(Row(name))).center());
    }
    void Save() { QTest::mouseClick(Control<QPushButton>(*form, "Save"), Qt::LeftButton); }

    WindowPlace place;  // first: the window starts in its folder
    StopRecordingLink* link = nullptr;
    std::unique_ptr<TForm1> form;
};

std::string Tail128(const std::string& path)
{
    const std::string bytes = ReadBytes(path);
    return bytes.substr(bytes.size() - 128);
}

} // namespace

class TagEditorTest : public QObject {
    Q_OBJECT
private slots:
    void selectionShowsTheCurrentFile();
    void noCurrentFileEmptiesTheFields();
    void rulesUnlockFieldsAndSave();
    void selectAll();
    void marksTextsThatASaveWouldChange();
    void saveWritesTheCheckedFieldsIntoEverySelectedFile();
    void vqfSaveShowsItsProgressAndKeepsUncheckedChunks();
    void renamesNeverOverwriteAndTheStatusCountsKeptNames();
    void readOnlyFileStopsTheRun();
    void fifoInAListedSongsPlaceIsAnErrorAtOnce();
    void cyrillicTitleRoundTrip();
};

void TagEditorTest::selectionShowsTheCurrentFile()
{
    TagWindow w;
    std::string tagged = Mp3Bytes(1000, Id3Texts{"Four", "Two  ", "Album", "Comment"});
    WriteBytes(w.Path("1 tagged.mp3"), tagged);
    WriteBytes(w.Path("2 bare.MP3"), Mp3Bytes(1000));
    WriteBytes(w.Path("3 no audio.mp3"), std::string(1000, 'x'));
    VqfTexts texts{"V title", "V comment", "V (c)", "V author", std::string("stored name"), std::nullopt, 0x61};
    WriteBytes(w.Path("4 song.VQF"), VqfBytes(texts));
    w.Reread();

    struct Shown {
        QString title, artist, album, copyright, comment, fileText, stereo, kbps;
        bool label1, change4, change6, edit4, edit5, permission;
    };
    auto expect = [&](const Shown& s) {
        QCOMPARE(w.text("Edit1"), s.title);
        QCOMPARE(w.text("Edit2"), s.artist);
        QCOMPARE(w.text("Edit3"), s.album);
        QCOMPARE(w.text("Edit4"), s.copyright);
        QCOMPARE(w.text("RichEdit1"), s.comment);
        QCOMPARE(w.text("Edit5"), s.fileText);
        QCOMPARE(w.label("Stereo"), s.stereo);
        QCOMPARE(w.label("kbps"), s.kbps);
        QCOMPARE(Control<QLabel>(*w.form, "Label1")->isVisible(), s.label1);
        QCOMPARE(w.enabled("Change4"), s.change4);
        QCOMPARE(w.enabled("Change6"), s.change6);
        QCOMPARE(w.enabled("Edit4"), s.edit4);
        QCOMPARE(w.enabled("Edit5"), s.edit5);
        QCOMPARE(w.box("Permission").isChecked(), s.permission);
    };
    w.box("Change4").setChecked(true);

    // The VQF file: its six texts trimmed, the channel, bit rate 0x61 as 96,
    // the FILE chunk checks Permission; Edit5 stays locked while Change6 is off.
    w.Select("4 song.VQF");
    expect({"V title", "V author", "", "V (c)", "V comment", "stored name", "Stereo", "96", true, true, true, true,
            false, true});
    QCOMPARE(w.text("Edit8"), QString("V title.vqf"));
    QVERIFY(w.enabled("Play") && w.enabled("Stop") && w.enabled("Pause"));

    // A tagged MP3 file: the fields trimmed; copyright and FILE empty and locked.
    w.Select("1 tagged.mp3");
    expect({"Four", "Two", "Album", "", "Comment", "", "", "128", true, false, false, false, false, false});
    QCOMPARE(w.text("Edit8"), QString("Four.mp3"));

    // Back to the VQF file: Change4 and Change6 come on again, Edit4 with Change4.
    w.Select("4 song.VQF");
    QVERIFY(w.enabled("Change4") && w.enabled("Change6") && w.enabled("Edit4"));

    // An untagged MP3 file still shows its bit rate.
    w.Select("2 bare.MP3");
    expect({"", "", "", "", "", "", "", "128", true, false, false, false, false, false});

    // A file that is no MPEG audio shows nothing, not the previous file's texts.
    w.Select("1 tagged.mp3");
    w.Select("3 no audio.mp3");
    expect({"", "", "", "", "", "", "", "", false, false, false, false, false, false});

    // Change6 checked: the FILE text of the VQF file is editable.
    w.box("Change6").setChecked(true);
    w.Select("4 song.VQF");
    QVERIFY(w.enabled("Edit5"));
    QVERIFY(w.place.errors.isEmpty());

    // A VQF file whose chunks run past its end: the error box, the window goes on.
    std::string damaged = VqfBytes(texts);
    damaged[47] = 120;
    WriteBytes(w.Path("5 damaged.vqf"), damaged);
    w.Reread();
    w.Select("5 damaged.vqf");
    QCOMPARE(w.place.errors, QStringList{QString::fromStdString("Read beyond end of file.\n" + w.Path("5 damaged.vqf"))});
}

void TagEditorTest::noCurrentFileEmptiesTheFields()
{
    TagWindow w;
    WriteBytes(w.Path("a.mp3"), Mp3Bytes(500, Id3Texts{"Title", "Artist", "", ""}));
    WriteBytes(w.Path("b.mp3"), Mp3Bytes(500, Id3Texts{"Other", "", "", ""}));
    w.Reread();
    w.box("Change1").setChecked(true);
    w.Select("a.mp3");
    w.CtrlClick("b.mp3");
    QCOMPARE(w.text("Edit1"), QString("Other"));
    // Ctrl-clicking the current entry off: no current file, fields emptied,
    // player buttons off, Save still on (a box is checked and files are selected).
    w.CtrlClick("b.mp3");
    QVERIFY(w.files().fileName().empty());
    for (const char* name : {"Edit1", "Edit2", "Edit8"})
        QCOMPARE(w.text(name), QString());
    QVERIFY(!w.enabled("Play") && !w.enabled("Stop") && !w.enabled("Pause"));
    QVERIFY(w.enabled("Save"));

    // Saving then writes the emptied title into the selected file.
    w.Save();
    QCOMPARE(Tail128(w.Path("a.mp3")), Id3v1Block({"", "Artist", "", ""}));
    QCOMPARE(Tail128(w.Path("b.mp3")), Id3v1Block({"Other", "", "", ""}));
}

void TagEditorTest::rulesUnlockFieldsAndSave()
{
    TagWindow w;
    WriteBytes(w.Path("a.vqf"), VqfBytes(VqfTexts{}));
    w.Reread();
    // No file selected: the box unlocks its field, Save stays off.
    w.box("Change1").setChecked(true);
    QVERIFY(w.enabled("Edit1"));
    QVERIFY(!w.enabled("Save"));
    w.Select("a.vqf");
    QVERIFY(w.enabled("Save"));

    // Each of the seven boxes alone enables Save; none disables it.
    w.box("Change1").setChecked(false);
    QVERIFY(!w.enabled("Save") && !w.enabled("Edit1"));
    for (const char* name : {"Change1", "Change2", "Change3", "Change4", "Change5", "Change6", "Rename"}) {
        w.box(name).setChecked(true);
        QVERIFY2(w.enabled("Save"), name);
        w.box(name).setChecked(false);
        QVERIFY2(!w.enabled("Save"), name);
    }
    for (const char* row : {"Edit2", "Edit3", "Edit4", "RichEdit1"})
        QVERIFY2(!w.enabled(row), row);

    // Change6 unlocks Permission, Permission then Edit5; unchecking locks both.
    w.box("Change6").setChecked(true);
    QVERIFY(w.enabled("Permission") && !w.enabled("Edit5"));
    w.box("Permission").setChecked(true);
    QVERIFY(w.enabled("Edit5"));
    w.box("Change6").setChecked(false);
    QVERIFY(!w.enabled("Permission") && !w.enabled("Edit5"));
    // Permission never changes Save.
    QVERIFY(!w.enabled("Save"));
    w.box("Permission").setChecked(false);
    w.box("Permission").setChecked(true);
    QVERIFY(!w.enabled("Save"));
}

void TagEditorTest::selectAll()
{
    TagWindow w;
    auto* button = Control<QPushButton>(*w.form, "Button3");
    // An empty list: nothing happens.
    w.box("Change1").setChecked(true);
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!w.enabled("Save"));

    WriteBytes(w.Path("a.mp3"), Mp3Bytes(500, Id3Texts{"A", "", "", ""}));
    WriteBytes(w.Path("b.mp3"), Mp3Bytes(500, Id3Texts{"B", "", "", ""}));
    WriteBytes(w.Path("c.vqf"), VqfBytes(VqfTexts{}));
    w.Reread();
    w.Select("b.mp3");
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(w.files().selectedNames(), (std::vector<std::string>{"a.mp3", "b.mp3", "c.vqf"}));
    QCOMPARE(w.text("Edit1"), QString("B"));  // the fields keep what they show
    QVERIFY(w.enabled("Save"));
}

void TagEditorTest::marksTextsThatASaveWouldChange()
{
    TagWindow w;
    WriteBytes(w.Path("a.mp3"), Mp3Bytes(500));
    WriteBytes(w.Path("b.vqf"), VqfBytes(VqfTexts{}));
    w.Reread();
    QLineEdit& title = w.edit("Edit1");
    const QColor normal = title.palette().color(QPalette::Active, QPalette::Text);
    const QString plainTip = title.toolTip();
    auto marked = [&](QLineEdit& edit) {
        return edit.palette().color(QPalette::Active, QPalette::Text) == TFieldMarks::MarkColour();
    };

    w.Select("a.mp3");
    title.setText("Snow ☃ and € and 日本");
    QVERIFY(marked(title));
    QVERIFY(title.toolTip().contains("☃ 日 本"));
    QVERIFY(!title.toolTip().contains("€"));  // Windows-1251 has the euro sign
    title.setText("Fine");
    QVERIFY(!marked(title));
    QCOMPARE(title.palette().color(QPalette::Active, QPalette::Text), normal);
    QCOMPARE(title.toolTip(), plainTip);  // the field's own tooltip is back

    // 31 bytes in an MP3 field: the end that is cut is named. Cyrillic
    // letters count one byte each.
    const QString thirty = QString::fromUtf8("Щукаёжик Щукаёжик Щукаёжик Щук");
    w.edit("RichEdit1").setText(thirty);
    QVERIFY(!marked(w.edit("RichEdit1")));
    w.edit("RichEdit1").setText(thirty + "!?");
    QVERIFY(marked(w.edit("RichEdit1")));
    QVERIFY(w.edit("RichEdit1").toolTip().contains("cut off: \"!?\""));
    // Only the ID3v1 tag cuts it.
    QVERIFY(w.edit("RichEdit1").toolTip().contains("ID3v1 tag"));
    QVERIFY(w.edit("RichEdit1").toolTip().contains("ID3v2 tag keeps the whole text"));
    // A VQF file has no such width: the same text is not marked.
    w.Select("b.vqf");
    w.edit("RichEdit1").setText(thirty + "!?");
    QVERIFY(!marked(w.edit("RichEdit1")));
    // A lacking character in a VQF field is.
    w.edit("Edit4").setText("© ☃");
    QVERIFY(marked(w.edit("Edit4")));

    // The tag code page decides what is lacking: Western tags have no Cyrillic.
    w.edit("Edit4").setText("Café Щука");
    QVERIFY(marked(w.edit("Edit4")));
    w.form->SetCodePage(TCodePage::Cp1252);  // shows the file again
    w.edit("Edit4").setText("Café Щука");
    QVERIFY(w.edit("Edit4").toolTip().startsWith(QString::fromUtf8("Windows-1252 has no Щ у к а:")));
    w.edit("Edit4").setText("Café");
    QVERIFY(!marked(w.edit("Edit4")));
}

void TagEditorTest::saveWritesTheCheckedFieldsIntoEverySelectedFile()
{
    TagWindow w;
    std::string first = Mp3Bytes(800, Id3Texts{"One", "Artist 1", "Album 1", "Comment 1"});
    first.replace(800 - 128 + 93, 4, "1999");
    WriteBytes(w.Path("1.mp3"), first);
    const std::string bare = Mp3Bytes(900);
    WriteBytes(w.Path("2.mp3"), bare);
    WriteBytes(w.Path("3.mp3"), Mp3Bytes(700, Id3Texts{"Three", "Artist 3", "Album 3", "Comment 3"}));
    WriteBytes(w.Path("4.mp3"), Mp3Bytes(700, Id3Texts{"Not selected", "", "", ""}));
    w.Reread();
    w.link->watched = w.Path("1.mp3");

    w.Select("1.mp3");
    w.CtrlClick("2.mp3");
    w.CtrlClick("3.mp3");
    // The current file is 3.mp3: its album, and a new comment, go into all three.
    w.box("Change3").setChecked(true);
    w.box("Change5").setChecked(true);
    w.edit("RichEdit1").setText("New comment");
    w.Save();

    QCOMPARE(w.link->stops, 1);
    QCOMPARE(w.link->watchedAtStop, first);  // the player was stopped before any write
    std::string expected = Id3v1Block({"One", "Artist 1", "Album 3", "New comment"});
    expected.replace(93, 4, "1999");
    QCOMPARE(Tail128(w.Path("1.mp3")), expected);
    // The untagged file gains exactly one tag; its audio is unchanged.
    const std::string second = ReadBytes(w.Path("2.mp3"));
    QCOMPARE(second.size(), bare.size() + 128);
    QCOMPARE(second.substr(0, bare.size()), bare);
    std::string fresh = Id3v1Block({"", "", "Album 3", "New comment"});
    fresh.replace(93, 4, std::string(4, '\0'));
    fresh.back() = '\xFF';  // a new tag's genre is none
    QCOMPARE(second.substr(bare.size()), fresh);
    QCOMPARE(Tail128(w.Path("3.mp3")), Id3v1Block({"Three", "Artist 3", "Album 3", "New comment"}));
    QCOMPARE(Tail128(w.Path("4.mp3")), Id3v1Block({"Not selected", "", "", ""}));

    QCOMPARE(w.status(), QString("Finished."));
    QVERIFY(!Control<QProgressBar>(*w.form, "Percents")->isVisible());
    QVERIFY(Control<QTimer>(*w.form, "Timer1")->isActive());
    // Nothing renamed: the list is not re-read, the selection stays.
    QCOMPARE(w.files().selectedNames(), (std::vector<std::string>{"1.mp3", "2.mp3", "3.mp3"}));
    QVERIFY(w.place.errors.isEmpty());
}

void TagEditorTest::vqfSaveShowsItsProgressAndKeepsUncheckedChunks()
{
    TagWindow w;
    const VqfTexts texts{"Title", "Comment", "(c)", "Author", std::string("stored"), std::nullopt, 80};
    WriteBytes(w.Path("a.vqf"), VqfBytes(texts, 200000));
    w.Reread();
    QStringList seen;
    auto* status = Control<QStatusBar>(*w.form, "StatusBar1");
    QObject::connect(status, &QStatusBar::messageChanged, [&](const QString& text) { seen << text; });

    // An empty album and the FILE chunk dropped: the copy is made.
    w.Select("a.vqf");
    w.box("Change3").setChecked(true);
    w.box("Change6").setChecked(true);
    w.box("Permission").setChecked(false);
    w.Save();
    VqfTexts saved = texts;
    saved.file.reset();
    saved.album = "";
    const std::string bytes = ReadBytes(w.Path("a.vqf"));
    QCOMPARE(bytes.size(), size_t{200000 + 8 - 8 - 6});
    QCOMPARE(bytes, VqfBytes(saved, 200000 - 6));
    QVERIFY(seen.contains(QString::fromStdString("Writing " + w.Path("a.vqf"))));
    QCOMPARE(w.status(), QString("Finished."));
    QCOMPARE(w.label("Stereo"), QString("Stereo"));
    QCOMPARE(w.text("Edit8"), QString("Title.vqf"));
    QVERIFY(w.place.errors.isEmpty());
}

void TagEditorTest::renamesNeverOverwriteAndTheStatusCountsKeptNames()
{
    TagWindow w;
    WriteBytes(w.Path("x1.mp3"), Mp3Bytes(500, Id3Texts{"Song", "Band", "", ""}));
    WriteBytes(w.Path("x2.mp3"), Mp3Bytes(501, Id3Texts{"Song", "Band", "", ""}));
    WriteBytes(w.Path("x3.MP3"), Mp3Bytes(502, Id3Texts{"Taken", "Band", "", ""}));
    WriteBytes(w.Path("Band - Taken.mp3"), Mp3Bytes(503, Id3Texts{"A user's", "file", "", ""}));
    WriteBytes(w.Path("x4.mp3"), Mp3Bytes(504));  // untagged: no text to name it after
    w.Reread();
    const std::string users = ReadBytes(w.Path("Band - Taken.mp3"));
    w.box("flname").setChecked(true);
    w.box("Rename").setChecked(true);
    w.Select("x1.mp3");
    w.CtrlClick("x2.mp3");
    w.CtrlClick("x3.MP3");
    w.CtrlClick("x4.mp3");
    w.Save();

    // The first of two equal names is renamed, the second keeps its name, and
    // the file whose name is taken by a user's file keeps its name too, as
    // does the untagged one (never " - .mp3").
    QCOMPARE(ReadBytes(w.Path("Band - Song.mp3")).size(), size_t{500});
    QCOMPARE(ReadBytes(w.Path("x2.mp3")).size(), size_t{501});
    QCOMPARE(ReadBytes(w.Path("x3.MP3")).size(), size_t{502});
    QCOMPARE(ReadBytes(w.Path("Band - Taken.mp3")), users);
    QCOMPARE(ReadBytes(w.Path("x4.mp3")).size(), size_t{504 + 128});
    QCOMPARE(w.status(), QString("Finished. 3 files kept their old names, the first: x2.mp3 (the new name is taken)."));
    auto* statusBar = Control<QStatusBar>(*w.form, "StatusBar1");
    QCOMPARE(statusBar->toolTip(), QString::fromStdString(w.Path("x2.mp3") + ": the new name is taken\n" +
                                                          w.Path("x3.MP3") + ": the new name is taken\n" +
                                                          w.Path("x4.mp3") + ": no artist or title to name it after"));
    // The list was re-read: it shows the names as they are now.
    QStringList shown;
    for (int row = 0; row < w.files().count(); ++row)
        shown << w.files().item(row)->text();
    QCOMPARE(shown, (QStringList{"Band - Song.mp3", "Band - Taken.mp3", "x2.mp3", "x3.MP3", "x4.mp3"}));

    // A save that keeps no name leaves no stale list behind.
    w.Select("Band - Song.mp3");
    w.Save();
    QCOMPARE(w.status(), QString("Finished."));
    QCOMPARE(statusBar->toolTip(), QString());
    QVERIFY(w.place.errors.isEmpty());
}

void TagEditorTest::readOnlyFileStopsTheRun()
{
    TagWindow w;
    WriteBytes(w.Path("1.mp3"), Mp3Bytes(500));
    const std::string locked = Mp3Bytes(500, Id3Texts{"Locked", "", "", ""});
    WriteBytes(w.Path("2.mp3"), locked);
    WriteBytes(w.Path("3.mp3"), Mp3Bytes(500));
    ::chmod(w.Path("2.mp3").c_str(), 0444);
    w.Reread();
    bool timerHeldAtError = false;
    auto* timer = Control<QTimer>(*w.form, "Timer1");
    SetErrorPresenter([&](const QString& message) {
        w.place.errors << message;
        timerHeldAtError = !timer->isActive();
    });

    w.box("Change1").setChecked(true);
    w.box("Rename").setChecked(true);
    QTest::mouseClick(Control<QPushButton>(*w.form, "Button3"), Qt::LeftButton);
    w.edit("Edit1").setText("Renamed");
    w.Save();

    QCOMPARE(w.place.errors, QStringList{QString::fromStdString("File access denied.\n" + w.Path("2.mp3"))});
    QVERIFY(timerHeldAtError);
    QCOMPARE(ReadBytes(w.Path("Renamed.mp3")).size(), size_t{500 + 128});  // saved before it
    QCOMPARE(ReadBytes(w.Path("2.mp3")), locked);
    QCOMPARE(ReadBytes(w.Path("3.mp3")), Mp3Bytes(500));                  // never touched
    // The gauge stays shown; the list is re-read all the same, so it shows
    // no name that is gone.
    QVERIFY(Control<QProgressBar>(*w.form, "Percents")->isVisible());
    QVERIFY(w.status() != QString("Finished."));
    QStringList shown;
    for (int row = 0; row < w.files().count(); ++row)
        shown << w.files().item(row)->text();
    QCOMPARE(shown, (QStringList{"2.mp3", "3.mp3", "Renamed.mp3"}));
}

// A song of the list swapped for a fifo before it is clicked: the click
// shows the error box at once, the window never waits for a writer.
void TagEditorTest::fifoInAListedSongsPlaceIsAnErrorAtOnce()
{
    TagWindow w;
    WriteBytes(w.Path("f.mp3"), Mp3Bytes(500));
    w.Reread();
    std::filesystem::remove(w.Path("f.mp3"));
    MakeFifo(w.Path("f.mp3"));
    const FifoUnblocker guard(w.Path("f.mp3"));
    QElapsedTimer clock;
    clock.start();
    w.Select("f.mp3");
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed()) + " ms"));
    QCOMPARE(w.place.errors, QStringList{QString::fromStdString("File access denied.\n" + w.Path("f.mp3"))});
}

void TagEditorTest::cyrillicTitleRoundTrip()
{
    TagWindow w;
    const std::string tagged = Mp3Bytes(600, Id3Texts{kShuka, "\xC5\xE6", "", "old"});
    WriteBytes(w.Path("a.mp3"), tagged);
    w.Reread();
    w.Select("a.mp3");
    QCOMPARE(w.text("Edit1"), QString::fromUtf8("Щука"));
    QCOMPARE(w.text("Edit2"), QString::fromUtf8("Еж"));

    // The title saved back as it is shown keeps its bytes; so does every
    // unchecked field.
    w.box("Change1").setChecked(true);
    w.box("Change5").setChecked(true);
    w.edit("RichEdit1").setText("new");
    w.Save();
    QCOMPARE(Tail128(w.Path("a.mp3")), Id3v1Block({kShuka, "\xC5\xE6", "", "new"}));

    // Renamed with "Decode Cyrillic": an ASCII name; without it, UTF-8.
    w.Select("a.mp3");
    w.box("Change1").setChecked(false);
    w.box("Change5").setChecked(false);
    w.box("flname").setChecked(true);
    w.box("decyr").setChecked(true);
    w.box("Rename").setChecked(true);
    QCOMPARE(w.text("Edit8"), QString("Ezh - Shuka.mp3"));
    w.Save();
    QVERIFY(std::filesystem::exists(w.Path("Ezh - Shuka.mp3")));
    w.Select("Ezh - Shuka.mp3");
    w.box("decyr").setChecked(false);
    w.Save();
    QVERIFY(std::filesystem::exists(w.Path("Еж - Щука.mp3")));
    QCOMPARE(Tail128(w.Path("Еж - Щука.mp3")), Id3v1Block({kShuka, "\xC5\xE6", "", "new"}));
    QVERIFY(w.place.errors.isEmpty());
}

QTEST_MAIN(TagEditorTest)
#include "tag_editor_test.moc"
