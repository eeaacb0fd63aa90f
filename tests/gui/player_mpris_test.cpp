// The window with the program's own player link: MPRIS on a private session
// bus with a fake player, a player that hangs, and no bus at all.

#include "RecordingPlayer.h"
#include "WindowFixture.h"

#include "gui/FileListBox.h"
#include "gui/PlayerHandlers.h"
#include "player/MprisLink.h"
#include "player/mpris/FakePlayer.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>


using namespace pellucon;
using namespace pellucon::test;

namespace {

std::unique_ptr<TForm1> StartWindowWith(std::unique_ptr<PlayerLink> link, const std::string& playerPath)
{
    auto form = std::make_unique<TForm1>(std::move(link));
    form->show();
    if (!QTest::qWaitFor([&] { return form->initRan(); }, 5000))
        throw std::runtime_error("the window was never activated");
    Control<QLineEdit>(*form, "Edit6")->setText(QString::fromStdString(playerPath));
    auto* files = Control<TFileListBox>(*form, "FileListBox1");
    if (files->count() > 0)
        files->setCurrentRow(0);
    return form;
}

using Args = std::vector<std::string>;

void Click(TForm1& form, const char* button)
{
    Control<QPushButton>(form, button)->click();
}

// Runs `step` and tells whether it came back well within the bus's own 25 s.
bool ComesBack(const std::function<void()>& step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    return clock.elapsed() < 2000;
}

} // namespace

class PlayerMprisTest : public QObject {
    Q_OBJECT
private slots:
    void theWindowDrivesAnMprisPlayer()
    {
        WindowPlace place;
        WriteBytes(place.music() + "/Some Song.mp3", "");
        RecordingPlayer recorder(place.root());
        FakePlayer fake(QStringLiteral("rec"), QStringLiteral("Playing"), 90'000'000, 180'000'000);
        FakePlayer other(QStringLiteral("aaa"), QStringLiteral("Playing"), 1'000'000, 180'000'000);
        auto form = StartWindowWith(std::make_unique<MprisLink>(PrivateBusAddress()), recorder.Command());
        auto* gauge = Control<QProgressBar>(*form, "Percents");
        const std::string song = place.music() + "/Some Song.mp3";

        // The player named like the player path's program, not the first one.
        form->playerHandlers().Timer1Timer();
        QCOMPARE(gauge->value(), 50);
        fake.Calls();

        Click(*form, "Pause");
        QCOMPARE(fake.Status(), QStringLiteral("Paused"));
        fake.Set(QStringLiteral("Paused"), 2'500'000, 100'000'000);
        form->playerHandlers().Timer1Timer();
        QCOMPARE(gauge->value(), 50);  // paused: left as it was

        fake.Calls();
        Click(*form, "Play");  // paused: started without a stop
        QCOMPARE(recorder.Arguments(), Args{song});
        QVERIFY(!fake.Calls().contains(QStringLiteral("Stop")));
        QVERIFY(gauge->isVisible());

        fake.Set(QStringLiteral("Playing"), 3'500'000, 100'000'000);
        form->playerHandlers().Timer1Timer();
        QCOMPARE(gauge->value(), 4);
        fake.Calls();
        Click(*form, "Play");  // playing: stopped first
        QCOMPARE(fake.Calls(), (QStringList{"Get PlaybackStatus", "Stop"}));
        QCOMPARE(recorder.Arguments(), Args{song});

        fake.Set(QStringLiteral("Playing"), 0, 0);
        form->playerHandlers().Timer1Timer();
        QCOMPARE(gauge->value(), 0);  // a 0-second song
        Click(*form, "Stop");
        QCOMPARE(fake.Status(), QStringLiteral("Stopped"));
        QVERIFY(!gauge->isVisible());
        QCOMPARE(other.Calls(), QStringList());
        QVERIFY(place.errors.isEmpty());
    }

    void aHungPlayerDoesNotHoldTheWindow()
    {
        WindowPlace place;
        WriteBytes(place.music() + "/song.mp3", "");
        RecordingPlayer recorder(place.root());
        FakePlayer fake(QStringLiteral("rec"), QStringLiteral("Playing"), 90'000'000, 180'000'000);
        auto form = StartWindowWith(std::make_unique<MprisLink>(PrivateBusAddress()), recorder.Command());
        auto* gauge = Control<QProgressBar>(*form, "Percents");
        gauge->setValue(37);
        fake.Hang();
        QVERIFY(ComesBack([&] { form->playerHandlers().Timer1Timer(); }));
        QCOMPARE(gauge->value(), 37);
        QVERIFY(ComesBack([&] { Click(*form, "Play"); }));
        QCOMPARE(recorder.Arguments(), Args{place.music() + "/song.mp3"});
        QVERIFY(ComesBack([&] { Click(*form, "Pause"); }));
        QVERIFY(ComesBack([&] { Click(*form, "Stop"); }));
        QVERIFY(!gauge->isVisible());
        QVERIFY(place.errors.isEmpty());
    }

    void withoutABusNothingHangs()
    {
        WindowPlace place;
        WriteBytes(place.music() + "/song.mp3", "");
        RecordingPlayer recorder(place.root());
        const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pellucon-bus");
        auto link = MakeSessionPlayerLink();
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
        auto form = StartWindowWith(std::move(link), recorder.Command());
        auto* gauge = Control<QProgressBar>(*form, "Percents");
        gauge->setValue(37);
        QVERIFY(ComesBack([&] {
            form->playerHandlers().Timer1Timer();
            Click(*form, "Play");
            Click(*form, "Pause");
        }));
        QCOMPARE(gauge->value(), 37);
        QCOMPARE(recorder.Arguments(), Args{place.music() + "/song.mp3"});
        QVERIFY(gauge->isVisible());
        Click(*form, "Stop");
        QVERIFY(!gauge->isVisible());
        QVERIFY(place.errors.isEmpty());
    }
};

QTEST_MAIN(PlayerMprisTest)
#include "player_mpris_test.moc"
