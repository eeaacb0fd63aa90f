// The window under the tag order: the fields show the ID3v2 texts (or the
// ID3v1 ones when chosen), the status line names the current file's tags,
// and the order is chosen in the window's context menu beside the code page.

#include "WindowFixture.h"

#include "formats/Id3v2Fixtures.h"
#include "gui/FileListBox.h"
#include "gui/TagCodePageMenu.h"
#include "gui/TagHandlers.h"
#include "gui/TagOrderMenu.h"
#include "songlist/SongFiles.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>

using namespace pellucon;
using namespace pellucon::test;
using namespace std::string_literals;

class TagOrderTest : public QObject {
    Q_OBJECT
private slots:
    void fieldsAndStatusFollowTheTagsAndTheOrder();
};

void TagOrderTest::fieldsAndStatusFollowTheTagsAndTheOrder()
{
    WindowPlace place;
    const std::string longTitle = "A title much longer than thirty bytes";
    const std::string v2 =
        Tag(3, Frame(3, "TIT2", TextBody(1, Utf16Le(u"A title much longer than thirty bytes"))) +
                   Frame(3, "TPE1", TextBody(1, Utf16Le(u"Мумий Тролль"))), 64);
    const std::string audio = Mp3Bytes(4096, Id3Texts{"V1 title", "V1 artist", "", ""});
    WriteBytes(place.music() + "/both.mp3", v2 + audio);
    WriteBytes(place.music() + "/v2only.mp3", v2 + Mp3Bytes(4096));
    WriteBytes(place.music() + "/v1only.mp3", audio);
    auto form = StartWindow();
    // The window's wiring: the order's items beside the code page's.
    TTagOrderMenu orders(*form->codePageMenu().menu(),
                         [&](TTagOrder order) { form->tagHandlers().SetTagOrder(order); });
    QCOMPARE(orders.menu()->parent(), form->codePageMenu().menu());
    QVERIFY(orders.action(TTagOrder::Id3v2)->isChecked());

    auto& files = *Control<TFileListBox>(*form, "FileListBox1");
    files.Reread();
    const auto select = [&](const std::string& name) {
        for (int row = 0; row < files.count(); ++row)
            if (files.nameAt(row) == name)
                QTest::mouseClick(files.viewport(), Qt::LeftButton, {},
                                  files.visualItemRect(files.item(row)).center());
    };
    const auto text = [&](const char* name) { return Control<QLineEdit>(*form, name)->text(); };
    const auto status = [&] { return Control<QStatusBar>(*form, "StatusBar1")->currentMessage(); };

    select("both.mp3");
    QCOMPARE(text("Edit1"), QString::fromStdString(longTitle));
    QCOMPARE(text("Edit2"), QString::fromUtf8("Мумий Тролль"));
    QCOMPARE(status(), QString("ID3v2.3 and ID3v1"));

    orders.action(TTagOrder::Id3v1)->trigger();
    QCOMPARE(text("Edit1"), QString("V1 title"));
    QCOMPARE(text("Edit2"), QString("V1 artist"));

    select("v2only.mp3");
    QCOMPARE(text("Edit1"), QString::fromStdString(longTitle));  // no ID3v1 tag: the ID3v2 texts
    QCOMPARE(status(), QString("ID3v2.3"));
    select("v1only.mp3");
    QCOMPARE(status(), QString("ID3v1"));
    QVERIFY(place.errors.isEmpty());
}

QTEST_MAIN(TagOrderTest)
#include "tag_order_test.moc"
