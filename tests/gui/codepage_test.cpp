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

class CodePageTest : public QObject {
    Q_OBJECT
private slots:
    void storedPageIsLoadedAndAChoiceIsSavedAtOnce();
    void generateReadsTagsInThePage();
    void rightClickOnTheWindowOffersThePages();
    void tagDisplayAndSaveFollowThePage();
};

void CodePageTest::storedPageIsLoadedAndAChoiceIsSavedAtOnce()
{
    WindowPlace place;
    WriteBytes(place.settingsFile(), "[Settings]\ncodepage=1252\n");
    auto form = StartWindow();
    QCOMPARE(form->codePage(), TCodePage::Cp1252);
    QVERIFY(form->codePageMenu().action(TCodePage::Cp1252)->isChecked());
    // The first start stored the window's values and kept the page.
    QCOMPARE(StoredValues(place.settingsFile()).at("codepage"), std::string("1252"));
    QCOMPARE(StoredValues(place.settingsFile()).at("created"), std::string("1"));

    form->codePageMenu().action(TCodePage::Cp1251)->trigger();
    QCOMPARE(form->codePage(), TCodePage::Cp1251);
    QVERIFY(!form->codePageMenu().action(TCodePage::Cp1252)->isChecked());
    QCOMPARE(StoredValues(place.settingsFile()).at("codepage"), std::string("1251"));
    QVERIFY(place.errors.isEmpty());
}

void CodePageTest::generateReadsTagsInThePage()
{
    WindowPlace place;
    const std::string scan = place.music() + "/scan";
    WriteBytes(scan + "/latin.mp3", Mp3Bytes(4096, Id3Texts{"Caf\xE9 M\xFCller", "Band", "", ""}));
    auto form = StartWindow();
    Control<TDirectoryListBox>(*form, "DirectoryListBox1")->setDirectory(scan);
    const struct {
        TCodePage page;
        const char* html;  // UTF-8
        const char* text;  // code page 866 or 437
    } cases[] = {
        {TCodePage::Cp1251, "Caf\xD0\xB9 M\xD1\x8Cller", "Caf\xA9 M\xECller"},
        {TCodePage::Cp1252, "Caf\xC3\xA9 M\xC3\xBCller", "Caf\x82 M\x81ller"},
    };
    for (const auto& c : cases) {
        form->codePageMenu().action(c.page)->trigger();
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
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(label, &event);
    QVERIFY(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000));
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().at(0)->text(), QStringLiteral("Tag code page"));
    const QList<QAction*> pages = menu->actions().at(0)->menu()->actions();
    QCOMPARE(pages.size(), 2);
    QCOMPARE(pages.at(0)->text(), QStringLiteral("Windows-1251 (Cyrillic)"));
    QCOMPARE(pages.at(1)->text(), QStringLiteral("Windows-1252 (Western)"));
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
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(0)).center());
    auto* title = Control<QLineEdit>(*form, "Edit1");
    QCOMPARE(title->text(), QString::fromUtf8("Cafй Mьller"));

    // Choosing the page shows the current file again, read in it.
    form->codePageMenu().action(TCodePage::Cp1252)->trigger();
    QCOMPARE(title->text(), QString::fromUtf8("Café Müller"));

    // A typed Western text is stored in Windows-1252; the title keeps its bytes.
    Control<QCheckBox>(*form, "Change2")->setChecked(true);
    Control<QLineEdit>(*form, "Edit2")->setText(QString::fromUtf8("Müller"));
    Control<QPushButton>(*form, "Save")->click();
    QVERIFY2(place.errors.isEmpty(), qPrintable(place.errors.join('\n')));
    const std::string tag = ReadBytes(path).substr(4096 - 128);
    QCOMPARE(tag.substr(3, 12), std::string("Caf\xE9 M\xFCller\0", 12));
    QCOMPARE(tag.substr(33, 7), std::string("M\xFCller\0", 7));
}

QTEST_MAIN(CodePageTest)
#include "codepage_test.moc"
