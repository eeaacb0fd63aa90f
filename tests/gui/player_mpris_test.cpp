// The window with the program's own player link: MPRIS on a private session
// bus with a fake player, a player that hangs, one that answers slowly, one
// that answers in the wrong D-Bus types, and no bus at all.

#include "RecordingPlayer.h"
#include "WindowFixture.h"

#include "gui/FileListBox.h"
#include "gui/PlayerHandlers.h"
#include "mpris/FakePlayer.h"
#include "mpris/MprisLink.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>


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

// The timer's tick as the window runs it, twice: the first sets out to ask
// the player, the second shows its answer. Each time the link's refresh is
// waited for, so that no call of it is under way afterwards.
bool TickAndShow(TForm1& form, const MprisLink& link)
{
    for (int i = 0; i < 2; ++i) {
        form.playerHandlers().Timer1Timer();
        if (!QTest::qWaitFor([&] { return !link.refreshing(); }, 5000))
            return false;
    }
    return true;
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
        auto owned = std::make_unique<MprisLink>(PrivateBusAddress());
        const MprisLink& link = *owned;
        auto form = StartWindowWith(std::move(owned), recorder.Command());
        Control<QTimer>(*form, "Timer1")->stop();  // the test ticks it
        auto* gauge = Control<QProgressBar>(*form, "Percents");
        const std::string song = place.music() + "/Some Song.mp3";

        // The player named like the player path's program, not the first one.
        QVERIFY(TickAndShow(*form, link));
        QCOMPARE(gauge->value(), 50);
        fake.Calls();

        Click(*form, "Pause");
        QCOMPARE(fake.Status(), QStringLiteral("Paused"));
        fake.Set(QStringLiteral("Paused"), 2'500'000, 100'000'000);
        QVERIFY(TickAndShow(*form, link));
        QCOMPARE(gauge->value(), 50);  // paused: left as it was

        fake.Calls();
        Click(*form, "Play");  // paused: started without a stop
        QCOMPARE(recorder.Arguments(), Args{song});
        QVERIFY(!fake.Calls().contains(QStringLiteral("Stop")));
        QVERIFY(gauge->isVisible());

        fake.Set(QStringLiteral("Playing"), 3'500'000, 100'000'000);
        QVERIFY(TickAndShow(*form, link));
        QCOMPARE(gauge->value(), 4);
        fake.Calls();
        Click(*form, "Play");  // playing: stopped first
        QCOMPARE(fake.Calls(), (QStringList{"Get PlaybackStatus", "Stop"}));
        QCOMPARE(recorder.Arguments(), Args{song});

        fake.Set(QStringLiteral("Playing"), 0, 0);
        QVERIFY(TickAndShow(*form, link));
        QCOMPARE(gauge->value(), 0);  // a 0-second song
        Click(*form, "Stop");
        QCOMPARE(fake.Status(), QStringLiteral("Stopped"));
        QVERIFY(!gauge->isVisible());
        QCOMPARE(other.Calls(), QStringList());
        QVERIFY(place.errors.isEmpty());
    }

    // The gauge Play showed goes when the player stops by itself (the song
    // ended) and when it goes away, the window's own timer ticking.
    void theGaugeGoesWhenThePlayerStopsOrLeaves_data()
    {
        QTest::addColumn<bool>("leaves");
        QTest::newRow("stops") << false;
        QTest::newRow("leaves the bus") << true;
    }
    void theGaugeGoesWhenThePlayerStopsOrLeaves()
    {
        QFETCH(bool, leaves);
        WindowPlace place;
        WriteBytes(place.music() + "/song.mp3", "");
        RecordingPlayer recorder(place.root());
        auto fake = std::make_unique<FakePlayer>(QStringLiteral("rec"), QStringLiteral("Stopped"));
        auto form = StartWindowWith(std::make_unique<MprisLink>(PrivateBusAddress()), recorder.Command());
        auto* gauge = Control<QProgressBar>(*form, "Percents");
        Click(*form, "Play");
        QCOMPARE(recorder.Arguments(), Args{place.music() + "/song.mp3"});
        fake->Set(QStringLiteral("Playing"), 178'000'000, 180'000'000);
        QTRY_COMPARE_WITH_TIMEOUT(gauge->value(), 99, 5000);
        QVERIFY(gauge->isVisible());
        if (leaves)
            fake.reset();
        else
            fake->Set(QStringLiteral("Stopped"), 0, 180'000'000);
        QElapsedTimer clock;
        clock.start();
        QTRY_VERIFY_WITH_TIMEOUT(!gauge->isVisible(), 5000);
        QVERIFY2(clock.elapsed() < 2000, QByteArray::number(clock.elapsed()) + " ms");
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

    // Any process on the bus may own a player's name: one that answers in
    // the wrong D-Bus types neither brings the window down nor keeps the
    // gauge from the player behind it. The window's own timer ticks.
    void aPlayerAnsweringInWrongTypesIsPassedOver_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("shape");
        for (const char* shape : {"a{ss}", "a{iv}", "ai", "(sx)"})
            QTest::addRow("Metadata %s", shape) << "Metadata" << shape;
        QTest::newRow("PlaybackStatus i") << "PlaybackStatus" << "i";
        QTest::newRow("Position s") << "Position" << "s";
    }
    void aPlayerAnsweringInWrongTypesIsPassedOver()
    {
        QFETCH(QString, property);
        QFETCH(QString, shape);
        WindowPlace place;
        WriteBytes(place.music() + "/song.mp3", "");
        RecordingPlayer recorder(place.root());
        FakePlayer hostile(QStringLiteral("rec"), QStringLiteral("Playing"), 1'000'000, 200'000'000);
        hostile.Shape(property, shape);
        FakePlayer player(QStringLiteral("zzz"), QStringLiteral("Playing"), 90'000'000, 180'000'000);
        auto form = StartWindowWith(std::make_unique<MprisLink>(PrivateBusAddress()), recorder.Command());
        QTRY_COMPARE_WITH_TIMEOUT(Control<QProgressBar>(*form, "Percents")->value(), 50, 10000);
        QVERIFY(place.errors.isEmpty());
    }

    void aSlowPlayerNeverHoldsTheWindow()
    {
        WindowPlace place;
        WriteBytes(place.music() + "/song.mp3", "");
        RecordingPlayer recorder(place.root());
        FakePlayer fake(QStringLiteral("rec"), QStringLiteral("Playing"), 90'000'000, 180'000'000);
        fake.Delay(170);  // within the 200 ms a call may take
        auto form = StartWindowWith(std::make_unique<MprisLink>(PrivateBusAddress()), recorder.Command());
        auto* gauge = Control<QProgressBar>(*form, "Percents");

        // A 10 ms timer shows how long the event loop is kept from turning
        // while the window's timer ticks five times.
        QElapsedTimer sinceLastTurn;
        qint64 longestGapMs = 0;
        QTimer probe;
        probe.setInterval(10);
        connect(&probe, &QTimer::timeout, [&] { longestGapMs = std::max(longestGapMs, sinceLastTurn.restart()); });
        sinceLastTurn.start();
        probe.start();
        QTest::qWait(2500);
        probe.stop();
        QVERIFY2(longestGapMs < 50, QByteArray::number(longestGapMs) + " ms without a turn");
        QCOMPARE(gauge->value(), 50);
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
