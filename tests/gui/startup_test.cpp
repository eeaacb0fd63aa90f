// The window's design state, its start-up (file list, drive box, activation)
// and the stored settings it loads or stores at the first activation.

#include "WindowFixture.h"

#include "gui/RadioGroup.h"
#include "settings/SettingsStore.h"
#include "settings/StoredSettings.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

using namespace pellucon;
using namespace pellucon::test;

namespace {

// The state the user sees once the window has started with the initial values.
void CheckInitialState(TForm1& form, const WindowPlace& place)
{
    // Start-up turns the three player buttons off; in the design state they are still enabled.
    // Save is off because no file is selected and no change box is checked.
    for (const char* name : {"Play", "Pause", "Stop", "Save"})
        QVERIFY2(!Control<QPushButton>(form, name)->isEnabled(), name);
    for (const char* name : {"Scan", "Button1", "Button2", "Button3"})
        QVERIFY2(Control<QPushButton>(form, name)->isEnabled(), name);
    for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "RichEdit1", "Edit8"}) {
        QVERIFY2(Control<QLineEdit>(form, name)->text().isEmpty(), name);
        QVERIFY2(!Control<QLineEdit>(form, name)->isEnabled(), name);
    }
    // The design captions "Stereo" and "kbps" must be gone here, since no file is current that
    // could supply the values.
    QCOMPARE(Control<QLabel>(form, "Stereo")->text(), QString());
    QCOMPARE(Control<QLabel>(form, "kbps")->text(), QString());
    QVERIFY(!Control<QLabel>(form, "Label1")->isVisible());
    QVERIFY(Control<QCheckBox>(form, "Change4")->isEnabled());
    QVERIFY(Control<QCheckBox>(form, "Change6")->isEnabled());
    QVERIFY(!Control<QCheckBox>(form, "flname")->isChecked());
    QVERIFY(!Control<QCheckBox>(form, "decyr")->isChecked());
    QVERIFY(Control<QCheckBox>(form, "headers")->isChecked());
    QVERIFY(Control<QCheckBox>(form, "Sort")->isChecked());
    QVERIFY(!Control<QCheckBox>(form, "Fullname")->isChecked());
    QCOMPARE(Control<QLineEdit>(form, "Edit6")->text(), QStringLiteral("xdg-open"));
    QCOMPARE(Control<QComboBox>(form, "schoice1")->currentText(), QStringLiteral("number"));
    // This fragment holds a quote and an angle bracket, so the second run also shows that such
    // characters come back unchanged from the settings file.
    QCOMPARE(Control<QLineEdit>(form, "song7")->text(), QStringLiteral("\">"));
    // The flag picks the row that is counted: true for the header row, false for the song row.
    // Each has eight text fields and seven choice boxes, which makes 15.
    QCOMPARE(EnabledTemplateControls(form, true), 15);
    QCOMPARE(EnabledTemplateControls(form, false), 15);
    QVERIFY(!Control<QProgressBar>(form, "Percents")->isVisible());
    QCOMPARE(Control<QStatusBar>(form, "StatusBar1")->currentMessage(), QString());
    // ChangeMask has not run: the design mask stands, in its letter case.
    QCOMPARE(form.fileListMask(), std::string("*.vqf;*.mp3"));
    // Both flags are false in the design state, so finding them true shows that start-up derived
    // them from the selected mask, index 2.
    QVERIFY(form.runState().ScanMP3);
    QVERIFY(form.runState().ScanVQF);
    QCOMPARE(form.runState().OutputDir, place.music() + "/");
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a test once for each
// row of the slot with the same name plus "_data". Every test makes its own WindowPlace before its
// window, so settings, folders and collected errors do not carry over from one test or row to the
// next.
class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void designLayout_data();
    void designLayout();
    void firstRunStoresThenSecondRunLoads();
    void storedValues_data();
    void storedValues();
    void unreadableSettingsShowTheErrorAndTheWindowGoesOn();
    void settingsStoreHandedIn();
};

// One row describes one control and is named after it, so a failure names the control. The two
// template rows are sampled near their ends, for example title1, title8, tchoice1 and tchoice7,
// instead of being listed in full.
void StartupTest::designLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");  // width or height -1: not fixed by the design
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("checked");  // -1: no check state
    auto row = [](const char* name, const char* kind, const char* caption, QRect geometry, bool enabled = true,
                  int checked = -1) {
        // The values must be streamed in the order of the addColumn calls above, because Qt Test
        // matches them to the columns by position and checks their types.
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << QString::fromUtf8(caption)
                            << geometry << enabled << checked;
    };
    row("DirectoryListBox1", "pellucon::TDirectoryListBox", "", {8, 8, 169, 145});
    row("DriveComboBox1", "pellucon::TDriveComboBox", "*", {8, 160, 169, -1});
    row("FileListBox1", "pellucon::TFileListBox", "", {184, 8, 161, 145});
    row("Edit1", "QLineEdit", "", {400, 17, 161, -1}, false);
    row("Edit2", "QLineEdit", "", {400, 34, 161, -1}, false);
    row("Edit3", "QLineEdit", "", {400, 51, 161, -1}, false);
    row("Edit4", "QLineEdit", "", {400, 69, 161, -1}, false);
    row("RichEdit1", "QLineEdit", "", {400, 87, 161, -1}, false);
    row("Change1", "QCheckBox", "", {575, 17, -1, -1}, true, 0);
    row("Change6", "QCheckBox", "", {575, 108, -1, -1}, true, 0);
    // The ampersand marks the shortcut letter and is part of what text() returns, so the expected
    // captions keep it.
    row("Permission", "QCheckBox", "&Permission to save", {351, 107, -1, -1}, false, 0);
    row("Edit5", "QLineEdit", "", {464, 106, 97, -1}, false);
    row("Edit8", "QLineEdit", "", {351, 126, 170, -1}, false);
    row("Rename", "QCheckBox", "Rename file", {527, 129, -1, -1}, true, 0);
    row("flname", "QCheckBox", "", {351, 152, -1, -1}, true, 0);
    row("decyr", "QCheckBox", "Decode Cyrillic", {476, 153, -1, -1}, true, 0);
    row("Save", "QPushButton", "Save", {568, 168, -1, -1}, false);
    // These label captions are the ones before start-up; CheckInitialState expects Stereo and kbps
    // to be empty afterwards.
    row("Stereo", "QLabel", "Stereo", {184, 160, -1, -1});
    row("Button3", "QPushButton", "Select All", {229, 160, -1, -1});
    row("kbps", "QLabel", "kbps", {297, 160, -1, -1});
    row("Label1", "QLabel", "kbps", {320, 160, -1, -1});
    row("title1", "QLineEdit", "<td colspan=4 bgcolor=\"#ffebcd\"><font face=\"helvetica,arial\" size=2>",
        {8, 187, 33, -1});
    row("tchoice1", "pellucon::TChoiceBox", "author", {40, 187, 49, -1});
    row("tchoice7", "pellucon::TChoiceBox", "none", {520, 187, 49, -1});
    row("title8", "QLineEdit", "", {568, 187, 33, -1});
    row("song1", "QLineEdit", "<td align=\"right\"><font face=\"helvetica,arial\" size=2>", {8, 219, 33, -1});
    row("schoice1", "pellucon::TChoiceBox", "number", {40, 219, 49, -1});
    row("song2", "QLineEdit", ".</td><td><a href = \"", {88, 219, 33, -1});
    row("schoice7", "pellucon::TChoiceBox", "filesize", {520, 219, 49, -1});
    row("song8", "QLineEdit", "</a></td>", {568, 219, 33, -1});
    row("Mask", "pellucon::TRadioGroup", "", {8, 240, 169, 73});
    row("Format", "pellucon::TRadioGroup", "", {192, 240, 161, 49});
    row("headers", "QCheckBox", "&Include headers", {207, 297, -1, -1}, true, 1);
    row("Sort", "QCheckBox", "&Sort list", {8, 320, -1, -1}, true, 1);
    row("Fullname", "QCheckBox", "&Compose artist name of artist and album", {80, 320, -1, -1}, true, 0);
    row("Button1", "QPushButton", "Save settings", {363, 248, -1, -1});
    row("Button2", "QPushButton", "Restore default", {451, 248, -1, -1});
    row("Scan", "QPushButton", "Generate!", {544, 248, 59, 25});
    row("Play", "QPushButton", "Play", {381, 272, -1, -1});
    row("Pause", "QPushButton", "Pause", {429, 272, -1, -1});
    row("Stop", "QPushButton", "Stop", {475, 272, -1, -1});
    row("Percents", "QProgressBar", "", {360, 301, 241, 13});
    row("Label11", "QLabel", "Pla&yer", {7, 343, -1, -1});
    row("Edit6", "QLineEdit", "xdg-open", {88, 340, 169, -1});
    row("StatusBar1", "QStatusBar", "", {0, 367, 609, 19});
}

// Checks a single control against its row, on a window built anew and never shown. The checks on
// the window itself and on the state before start-up are repeated with every row.
void StartupTest::designLayout()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    QFETCH(bool, enabled);
    QFETCH(int, checked);

    WindowPlace place;
    TForm1 form;  // not shown: the design state, before any handler ran
    QCOMPARE(form.windowTitle(), QStringLiteral("Pellucon v1.3"));
    QCOMPARE(form.size(), QSize(609, 386));
    // Equal limits mean that the window cannot be resized, which the fixed coordinates in the rows
    // rely on.
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(form.windowFlags().testFlag(Qt::Tool));
    QCOMPARE(form.pos(), QPoint(12, 12));

    QWidget* widget = form.findChild<QWidget*>(name);
    QVERIFY(widget);
    // className() gives the exact class with its namespace, so a TChoiceBox row would fail if the
    // control were a plain QComboBox.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), kind);
    // geometry() is relative to the parent widget, so the rows hold window coordinates only while
    // the control's parent begins at the window's origin.
    const QRect actual = widget->geometry();
    QCOMPARE(actual.topLeft(), geometry.topLeft());
    if (geometry.width() >= 0)
        QCOMPARE(actual.width(), geometry.width());
    if (geometry.height() >= 0)
        QCOMPARE(actual.height(), geometry.height());
    // Touching the edge is allowed: the status bar starts at 367 and is 19 high, so it ends
    // exactly at the window's height of 386.
    QVERIFY2(QRect(0, 0, 609, 386).contains(actual), "inside the client area");
    QCOMPARE(widget->isEnabled(), enabled);

    // List boxes, radio groups, the gauge and the status bar match none of the casts below. Their
    // text stays empty, which is why their rows have an empty caption.
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        text = button->text();
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        text = edit->text();
    else if (auto* box = qobject_cast<QComboBox*>(widget))
        text = box->currentText();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        text = label->text();
    if (caption != QLatin1String("*"))  // "*": shows what the system has (the drive)
        QCOMPARE(text, caption);
    // A text longer than its box is shown from its start ("number", not "mber").
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        QCOMPARE(edit->cursorPosition(), 0);
    else if (auto* box = qobject_cast<QComboBox*>(widget); box && box->isEditable())
        QCOMPARE(box->lineEdit()->cursorPosition(), 0);
    // The cast is used without a null check, so only rows for buttons may give a check state other
    // than -1.
    if (checked >= 0)
        QCOMPARE(qobject_cast<QAbstractButton*>(widget)->isChecked(), checked == 1);

    // The design state before the start-up handlers: player buttons enabled,
    // Label1 and the gauge hidden, no scan flags and no output folder yet.
    QVERIFY(Control<QPushButton>(form, "Play")->isEnabled());
    // isHidden() is needed here: isVisible() is false for every child of a window that is not
    // shown, so it would prove nothing.
    QVERIFY(Control<QLabel>(form, "Label1")->isHidden());
    QVERIFY(Control<QProgressBar>(form, "Percents")->isHidden());
    QVERIFY(!form.runState().ScanMP3 && !form.runState().ScanVQF);
    QVERIFY(form.runState().OutputDir.empty());
    QVERIFY(!form.initRan());
}

// Starts two windows one after the other in the same WindowPlace. The inner blocks destroy the
// first before the second is built, so the second has to get its state from the settings file.
void StartupTest::firstRunStoresThenSecondRunLoads()
{
    WindowPlace place;
    {
        auto form = StartWindow();
        CheckInitialState(*form, place);
    }
    const auto values = StoredValues(place.settingsFile());
    // Ten single settings, all named in the map below, and thirty template values, 15 for each of
    // the two rows, make 40.
    QCOMPARE(values.size(), size_t(40));
    // A sample of the stored values. The keys are those of the file and need not be control names:
    // the text of Edit6 is stored as PathToWinamp.
    const std::map<std::string, std::string> expected = {
        {"created", "1"}, {"flname", "0"}, {"cyrillic", "0"}, {"PathToWinamp", "xdg-open"},
        {"mask", "2"}, {"format", "0"}, {"headers", "1"}, {"sort", "1"}, {"fullname", "0"},
        {"song7", "\">"}, {"schoice1", "number"}, {"tchoice2", "none"}, {"title3", ""}, {"scale", "1"},
    };
    for (const auto& [name, text] : expected)
        QVERIFY2(values.at(name) == text, name.c_str());

    // The second start loads what the first stored: the same state, and the
    // file is left as it was.
    const std::string stored = ReadBytes(place.settingsFile());
    {
        auto form = StartWindow();
        CheckInitialState(*form, place);
    }
    QCOMPARE(ReadBytes(place.settingsFile()), stored);
    QVERIFY(place.errors.isEmpty());
}

// Each row changes a few values of an otherwise initial settings file and gives the state the
// window must reach. The letter case of the list mask tells whether ChangeMask ran: it sets
// "*.MP3" or "*.VQF", while the design mask is in lower case.
void StartupTest::storedValues_data()
{
    QTest::addColumn<QStringList>("stored");  // name=value lines over the first-run file
    QTest::addColumn<int>("maskIndex");
    QTest::addColumn<QString>("fileListMask");
    QTest::addColumn<bool>("scanMp3");
    QTest::addColumn<bool>("scanVqf");
    QTest::addColumn<int>("headerControlsEnabled");
    QTest::addColumn<int>("rowControlsEnabled");
    QTest::addColumn<QString>("probe");  // a control and what it shows: text, or 1/0 for a check box
    QTest::addColumn<QString>("shows");

    const QString both = QStringLiteral("*.vqf;*.mp3");
    QTest::newRow("mask 0 runs ChangeMask") << QStringList{"mask=0"} << 0 << "*.MP3" << true << false << 15 << 15
                                            << "headers" << "1";
    // These values equal what the design already selects, so no change handler runs and the
    // lower-case mask stays.
    QTest::newRow("mask 2, format 0, headers true run nothing")
        << QStringList{"mask=2", "format=0", "headers=1"} << 2 << both << true << true << 15 << 15 << "Sort" << "1";
    QTest::newRow("text format disables all 30") << QStringList{"format=1"} << 2 << both << true << true << 0 << 0
                                                 << "headers" << "1";
    // The text format has already disabled both rows, so the counts stay 0 and 0; only the headers
    // box itself differs from the row above.
    QTest::newRow("text format, then headers off changes nothing more")
        << QStringList{"format=1", "headers=0"} << 2 << both << true << true << 0 << 0 << "headers" << "0";
    // In HTML the headers box governs the header row alone: 0 of its controls stay enabled, while
    // the song row keeps its 15.
    QTest::newRow("headers off in HTML") << QStringList{"headers=0"} << 2 << both << true << true << 0 << 15
                                         << "headers" << "0";
    // An index past the end becomes the last one, so 5 acts like 1 and all 30 template controls
    // are disabled.
    QTest::newRow("format 5 clamps to text") << QStringList{"format=5"} << 2 << both << true << true << 0 << 0
                                             << "Fullname" << "0";
    // Numbers may be written in hexadecimal: 0x1 is read as 1, which selects VQF and clears the
    // MP3 flag.
    QTest::newRow("mask 0x1 is VQF") << QStringList{"mask=0x1"} << 1 << "*.VQF" << false << true << 15 << 15
                                     << "Sort" << "1";
    // 7 is cut to the last index, 2. That entry is already selected, so ChangeMask does not run,
    // as in the row with mask 2.
    QTest::newRow("mask 7 is both, already selected") << QStringList{"mask=7"} << 2 << both << true << true << 15
                                                      << 15 << "Sort" << "1";
    // A negative index is not raised to 0: no entry is selected, and the mask and both scan flags
    // keep their earlier values.
    QTest::newRow("mask -1 clears, flags stay") << QStringList{"mask=-1"} << -1 << both << true << true << 15 << 15
                                                << "Sort" << "1";
    // Text that is no number reads as 0, not as the initial 2, so the selection changes and
    // ChangeMask runs.
    QTest::newRow("mask no number is 0") << QStringList{"mask=many"} << 0 << "*.MP3" << true << false << 15 << 15
                                         << "Sort" << "1";
    QTest::newRow("boolean 2 is true") << QStringList{"flname=2", "cyrillic=1"} << 2 << both << true << true << 15
                                       << 15 << "flname" << "1";
    // A word that is not among the choices must stay as it is; replacing it would lose the user's
    // text at the next save.
    QTest::newRow("unknown field choice kept") << QStringList{"schoice3=titel"} << 2 << both << true << true << 15
                                               << 15 << "schoice3" << "titel";
    // The two escaped bytes are the UTF-8 form of one accented letter, which must reach the field
    // as one character.
    QTest::newRow("fragment text") << QStringList{"song2=<td>\xc3\xa9"} << 2 << both << true << true << 15 << 15
                                   << "song2" << "<td>\xc3\xa9";
}

void StartupTest::storedValues()
{
    QFETCH(QStringList, stored);
    QFETCH(int, maskIndex);
    QFETCH(QString, fileListMask);
    QFETCH(bool, scanMp3);
    QFETCH(bool, scanVqf);
    QFETCH(int, headerControlsEnabled);
    QFETCH(int, rowControlsEnabled);
    QFETCH(QString, probe);
    QFETCH(QString, shows);

    WindowPlace place;
    SettingsStore store(place.settingsFile());
    store.Open();
    // A complete set of values is written before the window exists, so start-up loads it instead
    // of storing its own. The row's lines then overwrite single values.
    StoreSettings(store, StoredSettings::WindowInitial());
    for (const QString& line : stored) {
        // A row's line needs exactly one equals sign, since only the parts before and after the
        // first one are used.
        const auto parts = line.split(QLatin1Char('='));
        store.WriteString("Settings", parts[0].toStdString(), parts[1].toStdString());
    }

    auto form = StartWindow();
    QVERIFY(place.errors.isEmpty());
    QCOMPARE(Control<TRadioGroup>(*form, "Mask")->itemIndex(), maskIndex);
    QCOMPARE(QString::fromStdString(form->fileListMask()), fileListMask);
    QCOMPARE(form->runState().ScanMP3, scanMp3);
    QCOMPARE(form->runState().ScanVQF, scanVqf);
    QCOMPARE(EnabledTemplateControls(*form, true), headerControlsEnabled);
    QCOMPARE(EnabledTemplateControls(*form, false), rowControlsEnabled);
    // The temporary byte array lives until the end of this statement, so the name stays valid
    // during the call.
    QWidget* shown = Control<QWidget>(*form, probe.toLatin1().constData());
    // A probe must be a check box, a line edit or a combo box; the last cast is not checked for
    // null.
    if (auto* box = qobject_cast<QCheckBox*>(shown))
        QCOMPARE(box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), shows);
    else if (auto* edit = qobject_cast<QLineEdit*>(shown))
        QCOMPARE(edit->text(), shows);
    else
        QCOMPARE(qobject_cast<QComboBox*>(shown)->currentText(), shows);
    // The controls say what is stored: saving would write the same values.
    const StoredSettings loaded = ReadStoredSettings(store);
    // Template texts are compared after a trip through the controls, so a choice box that dropped
    // "titel" or a field that altered its fragment would fail here.
    QCOMPARE(form->CaptureSettings().song, loaded.song);
    QCOMPARE(form->CaptureSettings().schoice, loaded.schoice);
}

// A folder in the place of the settings file makes the first read fail. The error is shown once,
// and the window goes on with its initial values instead of stopping its start-up.
void StartupTest::unreadableSettingsShowTheErrorAndTheWindowGoesOn()
{
    WindowPlace place;
    std::filesystem::create_directories(place.settingsFile());  // a folder where the file belongs

    auto form = StartWindow();
    // Comparing the whole list shows that loading ends at the first value: 'created' is reported
    // and no later value adds a message.
    QCOMPARE(place.errors, QStringList{QStringLiteral("Failed to get data for 'created'.")});
    CheckInitialState(*form, place);
    // The defaults restored here differ from the initial state, where decyr is unchecked, so
    // finding it checked proves that the click had an effect.
    Control<QPushButton>(*form, "Button2")->click();  // "Restore default" needs no store
    QVERIFY(Control<QCheckBox>(*form, "decyr")->isChecked());
    QCOMPARE(place.errors.size(), 1);
}

// The macro needs only the class declaration, so the test defined after it is still run.
QTEST_MAIN(StartupTest)
void StartupTest::settingsStoreHandedIn()
{
    WindowPlace place;
    const std::string file = place.root() + "/elsewhere/pellucon.ini";
    int made = 0;
    // The second argument is a function that makes the store, and the counter records how often
    // the window calls it. It captures file and made by reference, so both are declared before the
    // form and outlive it.
    TForm1 form({}, [&] {
        ++made;
        return std::make_unique<SettingsStore>(file);
    });
    form.show();
    QVERIFY(QTest::qWaitFor([&] { return form.initRan(); }, 5000));
    // The first run stores into the handed-in store's file, not the user's.
    QCOMPARE(StoredValues(file).at("created"), std::string("1"));
    QVERIFY(!std::filesystem::exists(place.settingsFile()));
    Control<QCheckBox>(form, "Sort")->setChecked(false);
    // Button1 is "Save settings". The stored sort value goes from 1 to 0 in the same file, and the
    // counter below shows that the click made no second store.
    Control<QPushButton>(form, "Button1")->click();
    QCOMPARE(StoredValues(file).at("sort"), std::string("0"));
    QCOMPARE(made, 1);  // one store for the window's life
    QVERIFY(place.errors.isEmpty());
}

#include "startup_test.moc"
