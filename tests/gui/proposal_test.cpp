// The proposed file name in Edit8: recomputed when the title or artist text
// changes and when "flname" or "Decode Cyrillic" is clicked, only while a song
// file is the current file and only when there is a name to propose.

#include "WindowFixture.h"

#include "gui/FileListBox.h"
#include "songlist/SongFiles.h"

#include <QSignalSpy>

using namespace pellucon;
using namespace pellucon::test;

class ProposalTest : public QObject {
    Q_OBJECT
private slots:
    void followsTitleArtistAndBoxes();
    void noCurrentFileKeepsTheField();
    void aSelectedFileWithoutTitleShowsItsBareName();
};

void ProposalTest::followsTitleArtistAndBoxes()
{
    WindowPlace place;
    WriteBytes(place.music() + "/X.MP3", "x");
    // The file list's selection reads the file: the VQF file needs a header.
    WriteBytes(place.music() + "/Y.VQF", VqfBytes(VqfTexts{}));
    auto form = StartWindow();
    auto* files = Control<TFileListBox>(*form, "FileListBox1");
    auto* title = Control<QLineEdit>(*form, "Edit1");
    auto* artist = Control<QLineEdit>(*form, "Edit2");
    auto* proposal = Control<QLineEdit>(*form, "Edit8");
    auto* withArtist = Control<QCheckBox>(*form, "flname");
    auto* decode = Control<QCheckBox>(*form, "decyr");

    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(0)).center());
    QCOMPARE(files->fileName(), place.music() + "/X.MP3");
    artist->setText("AC/DC");
    title->setText("Hey: You?");
    QCOMPARE(proposal->text(), QString("Hey_ You_.mp3"));  // lower-case extension
    withArtist->setChecked(true);
    QCOMPARE(proposal->text(), QString("AC_DC - Hey_ You_.mp3"));

    // An empty title keeps the last proposal without the artist; with the
    // artist the separator stays.
    withArtist->setChecked(false);
    title->clear();
    QCOMPARE(proposal->text(), QString("Hey_ You_.mp3"));
    artist->clear();
    withArtist->setChecked(true);
    title->setText("Song");
    QCOMPARE(proposal->text(), QString(" - Song.mp3"));

    // Decode Cyrillic recomputes at once, without an edit.
    title->setText("Щука");
    QCOMPARE(proposal->text(), QString(" - Щука.mp3"));
    decode->setChecked(true);
    QCOMPARE(proposal->text(), QString(" - Shuka.mp3"));

    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(1)).center());
    QCOMPARE(files->fileName(), place.music() + "/Y.VQF");
    title->setText("Щука");
    artist->setText("Ёж");
    QCOMPARE(proposal->text(), QString("Ёzh - Shuka.vqf"));
    QVERIFY(place.errors.isEmpty());
}

void ProposalTest::noCurrentFileKeepsTheField()
{
    WindowPlace place;
    WriteBytes(place.music() + "/X.MP3", "x");
    auto form = StartWindow();
    auto* proposal = Control<QLineEdit>(*form, "Edit8");
    QVERIFY(Control<TFileListBox>(*form, "FileListBox1")->fileName().empty());
    Control<QLineEdit>(*form, "Edit1")->setText("Song");
    Control<QCheckBox>(*form, "flname")->setChecked(true);
    QCOMPARE(proposal->text(), QString());
}

void ProposalTest::aSelectedFileWithoutTitleShowsItsBareName()
{
    WindowPlace place;
    WriteBytes(place.music() + "/a.mp3", Mp3Bytes(500, Id3Texts{"Song", "", "", ""}));
    WriteBytes(place.music() + "/b.mp3", Mp3Bytes(500));
    auto form = StartWindow();
    auto* files = Control<TFileListBox>(*form, "FileListBox1");
    auto* proposal = Control<QLineEdit>(*form, "Edit8");
    auto select = [&](int row) {
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(row)).center());
    };
    // A selection shows the name of the file's own texts, never the previous
    // file's name, even when that is a bare extension.
    for (const bool withArtist : {false, true}) {
        Control<QCheckBox>(*form, "flname")->setChecked(withArtist);
        select(0);
        QCOMPARE(proposal->text(), QString(withArtist ? " - Song.mp3" : "Song.mp3"));
        select(1);
        QCOMPARE(proposal->text(), QString(withArtist ? " - .mp3" : ".mp3"));
    }
    QVERIFY(place.errors.isEmpty());
}

QTEST_MAIN(ProposalTest)
#include "proposal_test.moc"
