// The window's tag code page: chosen in its context menu, saved at once as
// "codepage", loaded at start-up, and used by "Generate!".

#include "WindowFixture.h"

#include "gui/DirectoryListBox.h"
#include "gui/FileListBox.h"
#include "gui/RadioGroup.h"
#include "gui/TagCodePageMenu.h"
#include "songlist/SongFiles.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

using namespace pellucon;
using namespace pellucon::test;

// Each test writes its files and settings into a WindowPlace of its own and then starts the
// window. The tests work with raw bytes, since the same byte stands for a different letter in each
// page.
class CodePageTest : public QObject {
    Q_OBJECT
private slots:
    void storedPageIsLoadedAndAChoiceIsSavedAtOnce();
    void generateReadsTagsInThePage();
    void rightClickOnTheWindowOffersThePages();
    void tagDisplayAndSaveFollowThePage();
    void automaticReadsEachFileInItsPageAndSavesByTheLetters();
};

void CodePageTest::storedPageIsLoadedAndAChoiceIsSavedAtOnce()
{
    WindowPlace place;
    // Written before the window starts, as the page is read at start-up. The file holds no
    // "created" entry, so the start still counts as the first one.
    WriteBytes(place.settingsFile(), "[Settings]\ncodepage=1252\n");
    auto form = StartWindow();
    QCOMPARE(form->codePage(), TCodePage::Cp1252);
    QVERIFY(form->codePageMenu().action(TCodePage::Cp1252)->isChecked());
    // The first start stored the window's values and kept the page.
    QCOMPARE(StoredValues(place.settingsFile()).at("codepage"), std::string("1252"));
    // This entry was not in the file written above, so the window itself has stored its values.
    QCOMPARE(StoredValues(place.settingsFile()).at("created"), std::string("1"));

    form->codePageMenu().action(TCodePage::Cp1251)->trigger();
    QCOMPARE(form->codePage(), TCodePage::Cp1251);
    QVERIFY(!form->codePageMenu().action(TCodePage::Cp1252)->isChecked());
    // Read while the window is still open, which shows that the choice does not wait for closing
    // to be saved.
    QCOMPARE(StoredValues(place.settingsFile()).at("codepage"), std::string("1251"));
    QVERIFY(place.errors.isEmpty());
}

void CodePageTest::generateReadsTagsInThePage()
{
    WindowPlace place;
    const std::string scan = place.music() + "/scan";
    // The bytes E9 and FC are é and ü in Windows-1252 but й and ь in Windows-1251, so the output
    // tells which page was used.
    WriteBytes(scan + "/latin.mp3", Mp3Bytes(4096, Id3Texts{"Caf\xE9 M\xFCller", "Band", "", ""}));
    auto form = StartWindow();
    Control<TDirectoryListBox>(*form, "DirectoryListBox1")->setDirectory(scan);
    // The same two tag bytes as each list must hold them. For й the HTML list has D0 B9 and the
    // text list A9, its place in code page 866; for é they are C3 A9 and 82, its place in 437.
    const struct {
        TCodePage page;
        const char* html;  // UTF-8
        const char* text;  // code page 866 or 437
    } cases[] = {
        {TCodePage::Cp1251, "Caf\xD0\xB9 M\xD1\x8Cller", "Caf\xA9 M\xECller"},
        {TCodePage::Cp1252, "Caf\xC3\xA9 M\xC3\xBCller", "Caf\x82 M\x81ller"},
    };
    // Both rounds write the same two files. The second round's strings differ from the first's, so
    // finding them shows that the lists were made anew in the new page.
    for (const auto& c : cases) {
        form->codePageMenu().action(c.page)->trigger();
        // Clicked in each round, since the round before leaves the format on the text list. Item 0
        // writes songs.htm and item 1 songs.bbs, both into the music folder and not into the
        // scanned one.
        Control<TRadioGroup>(*form, "Format")->item(0)->click();
        Control<QPushButton>(*form, "Scan")->click();
        QVERIFY(ReadBytes(place.music() + "/songs.htm").find(c.html) != std::string::npos);
        Control<TRadioGroup>(*form, "Format")->item(1)->click();
        Control<QPushButton>(*form, "Scan")->click();
        QVERIFY(ReadBytes(place.music() + "/songs.bbs").find(c.text) != std::string::npos);
    }
    QVERIFY2(place.errors.isEmpty(), qPrintable(place.errors.join('\n')));
}

void CodePageTest::rightClickOnTheWindowOffersThePages()
{
    WindowPlace place;
    auto form = StartWindow();
    QMenu* menu = form->findChild<QMenu*>(QStringLiteral("TagCodePageMenu"));
    QVERIFY(menu);
    // A label has no menu of its own: the window's comes up.
    auto* label = Control<QLabel>(*form, "Label1");
    // The event carries the point twice, in the label's coordinates and in the screen's. The label
    // leaves the event unhandled, so Qt passes it on to the parent.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(label, &event);
    // The menu may come up only after the event loop has turned, so it is given up to two seconds.
    QVERIFY(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    // The separator counts as an action: four entries and one line make five.
    QCOMPARE(menu->actions().size(), 5);
    QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Tag code page"));
    QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Tag order"));
    QCOMPARE(menu->actions().at(2)->text(), QStringLiteral("Window scale"));
    QVERIFY(menu->actions().at(3)->isSeparator());
    QCOMPARE(menu->actions().at(4)->text(), QStringLiteral("Undo last save"));
    QCOMPARE(menu->actions().at(4)->shortcut(), QKeySequence(QKeySequence::Undo));
    const QList<QAction*> pages = menu->actions().at(0)->menu()->actions();
    QCOMPARE(pages.size(), 3);
    QCOMPARE(pages.at(0)->text(), QStringLiteral("Windows-1251 (Cyrillic)"));
    QCOMPARE(pages.at(1)->text(), QStringLiteral("Windows-1252 (Western)"));
    QCOMPARE(pages.at(2)->text(), QStringLiteral("Automatic (Cyrillic or Western)"));
    // No page was stored in this test, so the checked one is the default, Windows-1251.
    QVERIFY(pages.at(0)->isChecked());
    menu->close();
}

void CodePageTest::tagDisplayAndSaveFollowThePage()
{
    WindowPlace place;
    const std::string path = place.music() + "/latin.mp3";
    WriteBytes(path, Mp3Bytes(4096, Id3Texts{"Caf\xE9 M\xFCller", "Band", "", ""}));
    auto form = StartWindow();
    auto* files = Control<TFileListBox>(*form, "FileListBox1");
    files->Reread();
    QCOMPARE(files->count(), 1);
    // An item view takes its mouse events on the viewport, and visualItemRect() is in the
    // viewport's coordinates. The click opens the file in the tag editor.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(0)).center());
    auto* title = Control<QLineEdit>(*form, "Edit1");
    // Read in the default page, Windows-1251, where E9 is й and FC is ь.
    QCOMPARE(title->text(), QString::fromUtf8("Cafй Mьller"));

    // Choosing the page shows the current file again, read in it.
    form->codePageMenu().action(TCodePage::Cp1252)->trigger();
    QCOMPARE(title->text(), QString::fromUtf8("Café Müller"));

    // A typed Western text is stored in Windows-1252; the title keeps its bytes.
    Control<QCheckBox>(*form, "Change2")->setChecked(true);
    Control<QLineEdit>(*form, "Edit2")->setText(QString::fromUtf8("Müller"));
    Control<QPushButton>(*form, "Save")->click();
    QVERIFY2(place.errors.isEmpty(), qPrintable(place.errors.join('\n')));
    // An ID3v1 tag is the last 128 bytes of the file: "TAG", then 30 bytes of title from offset 3
    // and 30 of artist from offset 33.
    const std::string tag = ReadBytes(path).substr(4096 - 128);
    // The length is given because the text ends in a zero that must be compared too: 11 letters
    // and blanks plus the zero make 12. A title written back as UTF-8 would differ at the fourth
    // byte.
    QCOMPARE(tag.substr(3, 12), std::string("Caf\xE9 M\xFCller\0", 12));
    QCOMPARE(tag.substr(33, 7), std::string("M\xFCller\0", 7));
}

void CodePageTest::automaticReadsEachFileInItsPageAndSavesByTheLetters()
{
    WindowPlace place;
    const std::string latin = place.music() + "/latin.mp3";
    const std::string cyrillic = place.music() + "/cyrillic.mp3";
    WriteBytes(latin, Mp3Bytes(4096, Id3Texts{"Caf\xE9 M\xFCller", "Band", "", ""}));
    // These four bytes are Кино in Windows-1251.
    WriteBytes(cyrillic, Mp3Bytes(4096, Id3Texts{"\xCA\xE8\xED\xEE", "Band", "", ""}));
    // A name of neither page's UTF-8: "Ёлка" in Windows-1251 bytes.
    WriteBytes(place.music() + "/\xA8\xEB\xEA\xE0.mp3", Mp3Bytes(4096, Id3Texts{"x", "", "", ""}));
    auto form = StartWindow();
    form->codePageMenu().action(TCodePage::Auto)->trigger();
    QCOMPARE(form->codePage(), TCodePage::Auto);
    QVERIFY(form->codePageMenu().action(TCodePage::Auto)->isChecked());
    // The automatic choice is stored as a word, where the two fixed pages are stored as their
    // numbers.
    QCOMPARE(StoredValues(place.settingsFile()).at("codepage"), std::string("auto"));

    auto* files = Control<TFileListBox>(*form, "FileListBox1");
    files->Reread();
    QStringList names;
    for (int row = 0; row < files->count(); ++row)
        names << files->item(row)->text();
    QVERIFY2(names.contains(QString::fromUtf8("Ёлка.mp3")), qPrintable(names.join(' ')));
    auto* title = Control<QLineEdit>(*form, "Edit1");
    // Finds the row by its text, since the order of the list is not this test's concern, and
    // clicks it as a user would. Exactly one row must match.
    const auto open = [&](const char* name) {
        const auto found = files->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(found.at(0)).center());
    };
    open("latin.mp3");
    // Nothing is chosen between the two files: each one's own letters decide, Windows-1252 here
    // and Windows-1251 for the next.
    QCOMPARE(title->text(), QString::fromUtf8("Café Müller"));
    open("cyrillic.mp3");
    QCOMPARE(title->text(), QString::fromUtf8("Кино"));

    // A typed text is saved in the page of its letters; one that would read
    // back otherwise is marked beforehand.
    auto* artist = Control<QLineEdit>(*form, "Edit2");
    // À is the byte C0 in Windows-1252, and the same byte is the Cyrillic А in Windows-1251. Alone
    // it gives no hint of its page, so the tooltip warns of the other reading.
    artist->setText(QString::fromUtf8("À"));
    QVERIFY(artist->toolTip().contains(QString::fromUtf8("reads back as \"А\"")));
    artist->setText(QString::fromUtf8("Мумий Тролль"));
    QVERIFY(!artist->toolTip().contains(QStringLiteral("reads back")));
    Control<QCheckBox>(*form, "Change2")->setChecked(true);
    Control<QPushButton>(*form, "Save")->click();
    QVERIFY2(place.errors.isEmpty(), qPrintable(place.errors.join('\n')));
    // The artist starts at 4096 - 128 + 33 = 4001. Twelve characters in Windows-1251, one byte
    // each, and the closing zero make 13.
    QCOMPARE(ReadBytes(cyrillic).substr(4096 - 128 + 33, 13),
             std::string("\xCC\xF3\xEC\xE8\xE9 \xD2\xF0\xEE\xEB\xEB\xFC\0", 13));
    open("latin.mp3");
    artist->setText(QString::fromUtf8("Motörhead"));
    Control<QCheckBox>(*form, "Change2")->setChecked(true);
    Control<QPushButton>(*form, "Save")->click();
    QVERIFY2(place.errors.isEmpty(), qPrintable(place.errors.join('\n')));
    // The same field in the other file, now in Windows-1252, where ö is F6: nine letters and the
    // zero. The two saves used different pages with the menu left on automatic.
    QCOMPARE(ReadBytes(latin).substr(4096 - 128 + 33, 10), std::string("Mot\xF6rhead\0", 10));
}

QTEST_MAIN(CodePageTest)
#include "codepage_test.moc"
