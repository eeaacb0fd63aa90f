// The generator options: the scan mask and its flags, the format and headers
// rules over the 30 template controls, radio group indexes, "Restore default"
// and "Save settings", and the rule that only a changed value runs a handler.

#include "WindowFixture.h"

#include "gui/FileListBox.h"
#include "gui/RadioGroup.h"
#include "settings/StoredSettings.h"

#include <QPushButton>
#include <QSignalSpy>

using namespace pellucon;
using namespace pellucon::test;

// Exercises the path from an option control to what a run or a save takes from it: file mask, scan
// flags, enabled template rows and the settings file. Except for the radio group test, which needs
// no window, a test starts one on a temporary tree and works its controls. Slots ending in _data
// supply rows to the slot named like them. Signal spies are set up after the starting state is
// reached, so they count just the changes under test. Button2 restores the defaults in the window
// alone; Button1 writes them to the store.
class OptionsTest : public QObject {
    Q_OBJECT
private slots:
    void radioGroupIndex_data();
    void radioGroupIndex();
    void scanMask_data();
    void scanMask();
    void scanMaskFollowsEvenWhenTheFolderIsGone();
    void formatAndHeaders_data();
    void formatAndHeaders();
    void restoreDefaultThenSave();
    void settingTheSameValueRunsNothing();
    void typedChoiceKeepsItsCase();
};

// The rule behind the rows: an index is first brought into the range -1 to the last item, and then
// a click is reported only if it differs from the old index and is not -1. With three items, 7
// becomes 2.
void OptionsTest::radioGroupIndex_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("clicks");
    QTest::newRow("another item") << 2 << 0 << 0 << 1;
    QTest::newRow("the same item") << 2 << 2 << 2 << 0;
    QTest::newRow("past the last selects the last") << 0 << 7 << 2 << 1;
    // 3 is cut to 2 before the comparison, so an index that looks different is still no change.
    QTest::newRow("past the last, already last") << 2 << 3 << 2 << 0;
    QTest::newRow("-1 clears without a click") << 2 << -1 << -1 << 0;
    QTest::newRow("below -1 counts as -1") << 1 << -5 << -1 << 0;
    QTest::newRow("from none to an item") << -1 << 1 << 1 << 1;
    QTest::newRow("none stays none") << -1 << -1 << -1 << 0;
}

void OptionsTest::radioGroupIndex()
{
    QFETCH(int, from);
    QFETCH(int, set);
    QFETCH(int, expected);
    QFETCH(int, clicks);
    TRadioGroup group({"a", "b", "c"});
    // Set before the spy exists, so the click this may cause is not counted.
    group.setItemIndex(from);
    QCOMPARE(group.itemIndex(), from);
    QSignalSpy spy(&group, &TRadioGroup::clicked);
    // -1 is a real index meaning none selected, so -2 marks that the handler has not run.
    int indexSeenByHandler = -2;
    // Reads the index during the signal: a handler must already find the new value there, not the
    // one before the change.
    connect(&group, &TRadioGroup::clicked, this, [&] { indexSeenByHandler = group.itemIndex(); });
    group.setItemIndex(set);
    QCOMPARE(group.itemIndex(), expected);
    QCOMPARE(spy.count(), clicks);
    if (clicks)
        QCOMPARE(indexSeenByHandler, expected);
    // With -1 expected, i == expected holds for no item, so all buttons must be unchecked.
    for (int i = 0; i < group.count(); ++i)
        QCOMPARE(group.item(i)->isChecked(), i == expected);
}

void OptionsTest::scanMask_data()
{
    QTest::addColumn<QList<int>>("items");  // selected in turn; -1 clears
    QTest::addColumn<QString>("mask");
    QTest::addColumn<bool>("scanMp3");
    QTest::addColumn<bool>("scanVqf");
    QTest::addColumn<int>("fileListChanges");
    QTest::addColumn<QStringList>("shown");
    // Sorted without regard to letter case. The test also creates e.txt, which no mask lets
    // through.
    const QStringList all = {"a.mp3", "B.VQF", "c.vqf", "d.MP3"};
    QTest::newRow("MP3 only") << QList<int>{0} << "*.MP3" << true << false << 1 << QStringList{"a.mp3", "d.MP3"};
    QTest::newRow("VQF only, any letter case") << QList<int>{1} << "*.VQF" << false << true << 1
                                               << QStringList{"B.VQF", "c.vqf"};
    // The window starts with "*.vqf;*.mp3" and the group sets "*.VQF;*.MP3". The same files match,
    // yet the text differs, so going to item 0 and then to item 2 makes two changes.
    QTest::newRow("both again differs from the design mask")
        << QList<int>{0, 2} << "*.VQF;*.MP3" << true << true << 2 << all;
    // -1 runs no handler, so mask, flags and list stay as item 1 left them and the count stays at
    // 1.
    QTest::newRow("clearing runs nothing") << QList<int>{1, -1} << "*.VQF" << false << true << 1
                                           << QStringList{"B.VQF", "c.vqf"};
}

void OptionsTest::scanMask()
{
    QFETCH(QList<int>, items);
    QFETCH(QString, mask);
    QFETCH(bool, scanMp3);
    QFETCH(bool, scanVqf);
    QFETCH(int, fileListChanges);
    QFETCH(QStringList, shown);

    WindowPlace place;
    for (const char* name : {"a.mp3", "B.VQF", "c.vqf", "d.MP3", "e.txt"})
        WriteBytes(place.music() + "/" + name, "x");
    auto form = StartWindow();
    auto* fileList = Control<TFileListBox>(*form, "FileListBox1");
    auto* group = Control<TRadioGroup>(*form, "Mask");
    // Gives the re-read something to clear; otherwise the checks for no selection and a disabled
    // Play would pass by themselves.
    fileList->setCurrentRow(0);
    QVERIFY(Control<QPushButton>(*form, "Play")->isEnabled());

    // Created after the row is selected, so that a change reported by that selection is not
    // counted.
    QSignalSpy changes(fileList, &TFileListBox::changed);
    for (int item : items) {
        // No button stands for "none", so clearing has to go through the index.
        if (item < 0)
            group->setItemIndex(-1);
        else
            group->item(item)->click();
    }
    QCOMPARE(QString::fromStdString(form->fileListMask()), mask);
    QCOMPARE(form->runState().ScanMP3, scanMp3);
    QCOMPARE(form->runState().ScanVQF, scanVqf);
    QCOMPARE(changes.count(), fileListChanges);
    QStringList names;
    for (int row = 0; row < fileList->count(); ++row)
        names << fileList->item(row)->text();
    QCOMPARE(names, shown);
    // The re-read list has no selection, and its change emptied the tag fields.
    QVERIFY(fileList->selectedItems().isEmpty());
    QVERIFY(!Control<QPushButton>(*form, "Play")->isEnabled());
}

void OptionsTest::scanMaskFollowsEvenWhenTheFolderIsGone()
{
    WindowPlace place;
    auto form = StartWindow();
    // Works because the folder is still empty: remove() throws on a folder with entries.
    std::filesystem::remove(place.music());  // the file list's folder vanishes
    Control<TRadioGroup>(*form, "Mask")->item(0)->click();
    // The box names the folder that could not be read, on a line of its own.
    QCOMPARE(place.errors, QStringList{"File not found.\n" + QString::fromStdString(place.music())});
    // The run must take what the selection says.
    QCOMPARE(QString::fromStdString(form->fileListMask()), QStringLiteral("*.MP3"));
    // The flags follow the selection although reading the folder failed, so the failure must not
    // end the handler before they are set.
    QVERIFY(form->runState().ScanMP3);
    QVERIFY(!form->runState().ScanVQF);
}

void OptionsTest::formatAndHeaders_data()
{
    QTest::addColumn<QStringList>("clicks");  // "format=N" selects item N (-1 clears), "headers=B" sets the box
    // Both counts go up to 15, one for the header controls and one for the row controls. Text
    // format disables both groups; HTML enables the rows and gives the header controls the state
    // of the box.
    QTest::addColumn<int>("headerControls");
    QTest::addColumn<int>("rowControls");
    QTest::newRow("headers off") << QStringList{"headers=0"} << 0 << 15;
    QTest::newRow("text format") << QStringList{"format=1"} << 0 << 0;
    QTest::newRow("text, then HTML") << QStringList{"format=1", "format=0"} << 15 << 15;
    QTest::newRow("text to HTML with headers off keeps headers disabled")
        << QStringList{"headers=0", "format=1", "format=0"} << 0 << 15;
    QTest::newRow("headers in text format change nothing") << QStringList{"format=1", "headers=0"} << 0 << 0;
    QTest::newRow("HTML then applies the box: off") << QStringList{"format=1", "headers=0", "format=0"} << 0 << 15;
    // Step by step, header and row controls go 0 and 15, then 0 and 0, stay 0 and 0 because the
    // box has no effect in text format, and end at 15 and 15 when HTML applies the box.
    QTest::newRow("HTML then applies the box: on")
        << QStringList{"headers=0", "format=1", "headers=1", "format=0"} << 15 << 15;
    // Clearing the format runs no handler, so 0 and 15 remain from the first step. The box then
    // acts only while HTML is selected, and none is not HTML.
    QTest::newRow("headers with no format selected change nothing")
        << QStringList{"headers=0", "format=-1", "headers=1"} << 0 << 15;
    QTest::newRow("headers back on in HTML") << QStringList{"headers=0", "headers=1"} << 15 << 15;
}

void OptionsTest::formatAndHeaders()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, headerControls);
    QFETCH(int, rowControls);

    WindowPlace place;
    auto form = StartWindow();
    auto* format = Control<TRadioGroup>(*form, "Format");
    auto* headers = Control<QCheckBox>(*form, "headers");
    for (const QString& click : clicks) {
        // Takes what follows "=", so "format=-1" gives -1 and "headers=0" gives 0.
        const int value = click.section(QLatin1Char('='), 1).toInt();
        // A click on the check box toggles it, so it is clicked only when its state differs from
        // the wanted one.
        if (click.startsWith(QLatin1String("format")))
            value < 0 ? format->setItemIndex(-1) : format->item(value)->click();
        else if (headers->isChecked() != (value != 0))
            headers->click();
    }
    QCOMPARE(EnabledTemplateControls(*form, true), headerControls);
    QCOMPARE(EnabledTemplateControls(*form, false), rowControls);
    // These three are never disabled.
    for (const char* name : {"headers", "Sort", "Fullname"})
        QVERIFY2(Control<QCheckBox>(*form, name)->isEnabled(), name);
}

void OptionsTest::restoreDefaultThenSave()
{
    WindowPlace place;
    auto form = StartWindow();
    // Moves controls of each kind off their defaults: check boxes, radio groups, a line edit, a
    // combo box and the player's field. A restore that forgets one of these kinds is then noticed.
    Control<QCheckBox>(*form, "headers")->click();
    Control<TRadioGroup>(*form, "Format")->item(1)->click();
    Control<TRadioGroup>(*form, "Mask")->item(0)->click();
    Control<QCheckBox>(*form, "flname")->click();
    Control<QCheckBox>(*form, "Sort")->click();
    Control<QLineEdit>(*form, "song3")->setText("mine");
    Control<QComboBox>(*form, "tchoice2")->setEditText("album");
    Control<QLineEdit>(*form, "Edit6")->setText("vlc");
    // Text format has disabled both groups, so the 15 and 15 after the restore come from the
    // restore itself.
    QCOMPARE(EnabledTemplateControls(*form, true) + EnabledTemplateControls(*form, false), 0);

    Control<QPushButton>(*form, "Button2")->click();
    QCOMPARE(EnabledTemplateControls(*form, true), 15);
    QCOMPARE(EnabledTemplateControls(*form, false), 15);
    // Compares what the window would save with the built-in values as a whole; the checks after it
    // look at single controls and at the run state, which the handlers must have updated too.
    QVERIFY(form->CaptureSettings() == StoredSettings::BuiltInDefaults());
    QVERIFY(Control<QCheckBox>(*form, "decyr")->isChecked());
    QVERIFY(!Control<QCheckBox>(*form, "flname")->isChecked());
    QVERIFY(Control<QCheckBox>(*form, "headers")->isChecked());
    QCOMPARE(Control<QComboBox>(*form, "tchoice2")->currentText(), QStringLiteral("none"));
    QCOMPARE(QString::fromStdString(form->fileListMask()), QStringLiteral("*.VQF;*.MP3"));
    QVERIFY(form->runState().ScanMP3 && form->runState().ScanVQF);
    // Restoring wrote nothing: the store still has the first-run values.
    QCOMPARE(StoredValues(place.settingsFile()).at("cyrillic"), std::string("0"));

    // cyrillic shows when the store is written: it is "0" up to here and "1" after the save.
    Control<QPushButton>(*form, "Button1")->click();
    const auto values = StoredValues(place.settingsFile());
    QCOMPARE(values.size(), size_t(40));
    QCOMPARE(values.at("cyrillic"), std::string("1"));
    // The array counts from 0 and the setting names from 1, so song3 is song[2].
    QCOMPARE(values.at("song3"), StoredSettings::BuiltInDefaults().song[2]);
    QVERIFY(place.errors.isEmpty());
}

void OptionsTest::settingTheSameValueRunsNothing()
{
    WindowPlace place;
    auto form = StartWindow();
    auto* fileList = Control<TFileListBox>(*form, "FileListBox1");
    auto* song1 = Control<QLineEdit>(*form, "song1");
    auto* headers = Control<QCheckBox>(*form, "headers");
    QSignalSpy textChanges(song1, &QLineEdit::textChanged);
    QSignalSpy toggles(headers, &QCheckBox::toggled);
    QSignalSpy listChanges(fileList, &TFileListBox::changed);

    // The values the window already shows: no handler runs at all.
    ApplyStoredSettings(StoredSettings::WindowInitial(),
                        [&](const SettingDef& def, const SettingValue& value) { form->ApplySetting(def, value); });
    // QLineEdit emits textChanged only when the text differs, so setting its own text again must
    // stay silent.
    song1->setText(song1->text());
    QCOMPARE(textChanges.count(), 0);
    QCOMPARE(toggles.count(), 0);
    QCOMPARE(listChanges.count(), 0);
    // Still the lower-case mask of start-up. Had the handler of the mask group run, the mask would
    // now be in upper case.
    QCOMPARE(form->fileListMask(), std::string("*.vqf;*.mp3"));

    // A value that differs runs the handler inside the change.
    form->ApplySetting(SettingNamed("headers"), false);
    QCOMPARE(toggles.count(), 1);
    // Checked directly after ApplySetting, with no event loop in between: the handler has to be
    // finished when the call returns.
    QCOMPARE(EnabledTemplateControls(*form, true), 0);
    form->ApplySetting(SettingNamed("song1"), std::string("x"));
    QCOMPARE(textChanges.count(), 1);
}

void OptionsTest::typedChoiceKeepsItsCase()
{
    WindowPlace place;
    auto form = StartWindow();
    auto* choice = Control<QComboBox>(*form, "schoice3");
    choice->setFocus();
    // Selected so that the typed letters replace the text there instead of being added to it.
    choice->lineEdit()->selectAll();
    // By default the completer of an editable combo box ignores case and could turn "Title" into
    // the item "title".
    QTest::keyClicks(choice->lineEdit(), "Title");
    // Return is the moment at which an editable combo box, by default, adds the typed text to its
    // items; the count of 12 shows that this one does not.
    QTest::keyClick(choice->lineEdit(), Qt::Key_Return);
    QCOMPARE(choice->currentText(), QString("Title"));  // not the item "title"
    QCOMPARE(choice->count(), 12);                      // and not added as an item
}

QTEST_MAIN(OptionsTest)
#include "options_test.moc"
