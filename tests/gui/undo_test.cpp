// "Undo last save" in the window, after the window's own saves: every kind of
// file a save treats differently, with and without a rename, back byte for
// byte under its old name (sha256 and names by sha256sum), by Ctrl+Z and by
// the context menu; the status line and its tooltip; a file changed since the
// save; a save killed halfway.

#include "WindowFixture.h"

#include "gui/FileListBox.h"
#include "gui/TagCodePageMenu.h"
#include "tags/SaveJournal.h"
#include "tags/UndoCases.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>

#include <filesystem>

using namespace pellucon;
using namespace pellucon::test;

namespace {

// One window over its own music folder, with the clicks and keys a user would make. Tests write
// files into the folder first and then go through Select, Save and CtrlZ or menuItem.
struct UndoWindow {
    UndoWindow() : form(StartWindow()) {}

    std::string Path(const std::string& name) const { return place.music() + "/" + name; }
    TFileListBox& files() { return *Control<TFileListBox>(*form, "FileListBox1"); }
    QCheckBox& box(const char* name) { return *Control<QCheckBox>(*form, name); }
    QStatusBar& statusLine() { return *Control<QStatusBar>(*form, "StatusBar1"); }
    QString status() { return statusLine().currentMessage(); }
    std::string Hashes() const { return FolderHashes(place.music()); }

    // Rereads the list first, since the tests write files after the window has started. The plain
    // click makes the row the whole selection; a name that is not listed clicks nothing.
    void Select(const std::string& name)
    {
        files().Reread();
        for (int row = 0; row < files().count(); ++row)
            if (files().nameAt(row) == name)
                QTest::mouseClick(files().viewport(), Qt::LeftButton, {},
                                  files().visualItemRect(files().item(row)).center());
    }
    // The title and artist of the case into the selected files, renamed or not.
    void Save(const TUndoCase& c, bool rename)
    {
        box("Change1").setChecked(true);
        Control<QLineEdit>(*form, "Edit1")->setText(QString::fromStdString(c.title));
        box("Change2").setChecked(true);
        Control<QLineEdit>(*form, "Edit2")->setText(QString::fromStdString(c.artist));
        box("flname").setChecked(true);
        box("Rename").setChecked(rename);
        QTest::mouseClick(Control<QPushButton>(*form, "Save"), Qt::LeftButton);
    }
    void CtrlZ()
    {
        // A line edit with the focus takes Ctrl+Z as its own text undo, so the focus goes to a
        // button first.
        Control<QPushButton>(*form, "Save")->setFocus();
        QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    }
    QAction& menuItem()
    {
        // findChild sees only actions the menu owns. One added to the menu but owned by another
        // object turns up only in actions(), hence the second search.
        QAction* item = form->codePageMenu().menu()->findChild<QAction*>(QStringLiteral("UndoLastSave"));
        if (!item)
            for (QAction* a : form->codePageMenu().menu()->actions())
                if (a->objectName() == QStringLiteral("UndoLastSave"))
                    item = a;
        if (!item)
            throw std::runtime_error("no Undo last save in the menu");
        return *item;
    }

    // Members are built in this order and destroyed in reverse: the place exists before
    // StartWindow runs and outlives the window.
    WindowPlace place;
    std::unique_ptr<TForm1> form;
};

} // namespace

// The slots share no state: each builds its own UndoWindow.
class UndoTest : public QObject {
    Q_OBJECT
private slots:
    void everyKindOfSaveGoesBack();
    void aFileChangedSinceIsNamedAndLeftAlone();
    void aKilledSaveGoesBackByTheMenu();
};

void UndoTest::everyKindOfSaveGoesBack()
{
    for (const bool rename : {false, true}) {
        for (const TUndoCase& c : UndoCases()) {
            // A failed check leaves the whole slot, so this label tells which case and which
            // rename pass stopped it.
            const QByteArray what = QByteArray(c.what) + (rename ? ", renamed" : "");
            UndoWindow w;
            WriteBytes(w.Path(c.name), c.bytes);
            const std::string before = w.Hashes();
            w.Select(c.name);
            w.Save(c, rename);
            QVERIFY2(w.place.errors.isEmpty(), qPrintable(w.place.errors.join("; ")));
            // The save must really have changed the folder, or the comparison after the undo would
            // pass without proving anything.
            QVERIFY2(w.Hashes() != before, what);
            // Checks both ways: the new name exists after a renaming save and must not exist after
            // a plain one.
            QVERIFY2(std::filesystem::exists(w.Path(RenamedName(c))) == rename, what);

            if (rename)
                w.Select(RenamedName(c));  // the list was read again: the renamed file chosen anew
            w.CtrlZ();
            QVERIFY2(w.Hashes() == before, what);
            QCOMPARE(w.status(), QStringLiteral("Undone: 1 file put back."));
            // The list read again, the file current under its old name.
            QCOMPARE(QString::fromStdString(w.files().fileName()), QString::fromStdString(w.Path(c.name)));
            // The field no longer holds the saved title, so the window shows the restored tags and
            // not what was typed.
            QVERIFY2(Control<QLineEdit>(*w.form, "Edit1")->text() != QString::fromStdString(c.title), what);
            // Undo reaches back one save and does not toggle: a second Ctrl+Z reports nothing and
            // leaves the bytes as they are.
            w.CtrlZ();
            QCOMPARE(w.status(), QStringLiteral("Nothing to undo."));
            QVERIFY2(w.Hashes() == before, what);
            QVERIFY(w.place.errors.isEmpty());
        }
    }
}

void UndoTest::aFileChangedSinceIsNamedAndLeftAlone()
{
    UndoWindow w;
    const std::vector<TUndoCase> cases = UndoCases();
    WriteBytes(w.Path("v1.mp3"), cases[0].bytes);
    WriteBytes(w.Path("same.vqf"), cases[4].bytes);
    w.Select("same.vqf");
    // Ctrl+click adds row 1 to the selection. This counts on same.vqf being row 0 and v1.mp3 row
    // 1; were row 1 the selected file, the click would deselect it and the size check below would
    // fail.
    QTest::mouseClick(w.files().viewport(), Qt::LeftButton, Qt::ControlModifier,
                      w.files().visualItemRect(w.files().item(1)).center());
    QCOMPARE(w.files().selectedNames().size(), std::size_t{2});
    w.Save(cases[0], false);
    std::string changed = ReadBytes(w.Path("v1.mp3"));
    // Only the last byte is replaced, so the length stays the same and the size alone cannot give
    // the change away.
    changed.back() = '\x07';
    WriteBytes(w.Path("v1.mp3"), changed);

    w.CtrlZ();
    // Files are judged one by one: the changed one does not keep same.vqf from going back.
    QCOMPARE(w.status(), QStringLiteral("Undone: 1 file put back. 1 file changed since the save and was left alone: "
                                        "v1.mp3"));
    QCOMPARE(w.statusLine().toolTip(), QString::fromStdString(w.Path("v1.mp3") + ": changed since the save; left alone"));
    QCOMPARE(ReadBytes(w.Path("v1.mp3")), changed);
    QCOMPARE(ReadBytes(w.Path("same.vqf")), cases[4].bytes);
}

void UndoTest::aKilledSaveGoesBackByTheMenu()
{
    UndoWindow w;
    TTagSaveJob job;
    for (const TUndoCase& c : UndoCases()) {
        WriteBytes(w.Path(c.name), c.bytes);
        job.paths.push_back(w.Path(c.name));
    }
    const std::string before = w.Hashes();
    job.edits.title = "Tune";
    job.edits.artist = "Band";
    job.rename.enabled = true;
    job.rename.withArtist = true;
    // The job does not go through the window's Save button, so the journal at the default path is
    // what lets the window's undo find it.
    job.journal = DefaultSaveJournalPath();
    // Stopped after 3 files, the save leaves a mixed folder: the first three cases are changed,
    // the later ones still as written. The undo below therefore counts 3 files, not all the cases.
    QVERIFY(SaveKilledAfter(job, 3));
    QVERIFY(w.Hashes() != before);
    QCOMPARE(ReadBytes(w.Path("copy.vqf")), UndoCases()[5].bytes);  // never reached

    w.menuItem().trigger();
    QCOMPARE(w.status(), QStringLiteral("Undone: 3 files put back."));
    QVERIFY(w.Hashes() == before);
    QVERIFY(w.place.errors.isEmpty());
}

QTEST_MAIN(UndoTest)
#include "undo_test.moc"
