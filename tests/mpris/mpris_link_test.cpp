// The MPRIS link against fake players on a private session bus.

#include "mpris/FakePlayer.h"

#include "mpris/MprisLink.h"

#include <QDBusVariant>
#include <QElapsedTimer>
#include <QTest>

using namespace pellucon;
using namespace pellucon::test;

namespace {

// LatestProgress called as the gauge's timer calls it, until the answer
// settles on `wanted`; every call must come back at once.
bool ProgressComesTo(MprisLink& link, const PlayerProgress& wanted, qint64* longestCallMs = nullptr)
{
    // The ten seconds bound the whole wait, so an answer that never settles fails the test and
    // does not hang it.
    QElapsedTimer clock;
    clock.start();
    std::optional<PlayerProgress> latest;
    while (clock.elapsed() < 10000) {
        // A new timer for each call, started just before it, so the 20 ms waits between calls are
        // not counted as time spent in the link.
        QElapsedTimer call;
        call.start();
        latest = link.LatestProgress("");
        // The maximum builds on what the caller passed in, so it must start at 0, and a second
        // wait given the same variable still remembers the slowest call of the first.
        if (longestCallMs)
            *longestCallMs = std::max(*longestCallMs, call.elapsed());
        // An empty optional equals no value, so "nothing heard yet" keeps the loop going, as does
        // an older answer that is still being replaced.
        if (latest == wanted)
            return true;
        // qWait keeps handling Qt events while it waits, which a plain sleep would not, so replies
        // can be taken in between two calls.
        QTest::qWait(20);
    }
    return false;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot it is named after. Tests can reuse a name such as "mpv" because FakePlayer's destructor
// waits for its process to end before the next test starts one.
class MprisLinkTest : public QObject {
    Q_OBJECT
private slots:
    void playingOnlyWhileThePlayerSaysPlaying_data()
    {
        // The last row differs from the first by one small letter: the status is compared with its
        // case, and what is not exactly "Playing" counts as not playing.
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("playing");
        QTest::newRow("Playing") << "Playing" << 1;
        QTest::newRow("Paused") << "Paused" << 0;
        QTest::newRow("Stopped") << "Stopped" << 0;
        QTest::newRow("something else") << "playing" << 0;
    }
    void playingOnlyWhileThePlayerSaysPlaying()
    {
        QFETCH(QString, status);
        QFETCH(int, playing);
        FakePlayer fake(QStringLiteral("mpv"), status);
        MprisLink link(PrivateBusAddress());
        link.Find("mpv");
        QCOMPARE(link.player(), fake.service());
        QCOMPARE(link.IsPlaying(), playing);
        // One entry in the list shows two things: Find and player() ask the player for no
        // property, and IsPlaying asks once.
        QCOMPARE(fake.Calls(), QStringList{"Get PlaybackStatus"});
    }

    void positionAndLengthFromMicroseconds_data()
    {
        // Positions become milliseconds and lengths whole seconds, cut and not rounded: 2'500'999
        // us gives 2'500 ms, and 100'999'999 us gives 100 s. A length of -1 stands for a player
        // that gives none and must come out as -1, not as 0. In the last row the position is too
        // large for 32 bits even in milliseconds.
        QTest::addColumn<qlonglong>("positionUs");
        QTest::addColumn<qlonglong>("lengthUs");
        QTest::addColumn<qlonglong>("positionMs");
        QTest::addColumn<qlonglong>("lengthSeconds");
        QTest::newRow("whole") << 90'000'000LL << 180'000'000LL << 90'000LL << 180LL;
        QTest::newRow("parts cut off") << 2'500'999LL << 100'999'999LL << 2'500LL << 100LL;
        QTest::newRow("no mpris:length") << 1'000LL << -1LL << 1LL << -1LL;
        QTest::newRow("zero") << 0LL << 0LL << 0LL << 0LL;
        QTest::newRow("beyond 32 bits") << 9'000'000'000'000LL << 18'000'000'000'000LL << 9'000'000'000LL
                                        << 18'000'000LL;
    }
    void positionAndLengthFromMicroseconds()
    {
        QFETCH(qlonglong, positionUs);
        QFETCH(qlonglong, lengthUs);
        QFETCH(qlonglong, positionMs);
        QFETCH(qlonglong, lengthSeconds);
        FakePlayer fake(QStringLiteral("mpv"), QStringLiteral("Playing"), positionUs, lengthUs);
        MprisLink link(PrivateBusAddress());
        link.Find("");
        QCOMPARE(link.PositionMs(), positionMs);
        QCOMPARE(link.LengthSeconds(), lengthSeconds);
    }

    void pauseButtonPausesOrResumesAndStopStops()
    {
        FakePlayer fake(QStringLiteral("mpv"), QStringLiteral("Playing"));
        MprisLink link(PrivateBusAddress());
        link.Find("mpv");
        link.PressPause();
        // Calls() also empties the fake's list, so this comparison and the ones below see just the
        // press before them. A pause press reads the status first and then picks the command:
        // Playing gives Pause, Paused gives Play.
        QCOMPARE(fake.Calls(), (QStringList{"Get PlaybackStatus", "Pause"}));
        link.PressPause();
        QCOMPARE(fake.Calls(), (QStringList{"Get PlaybackStatus", "Play"}));
        link.PressStop();
        // Stop needs no look at the status first, so it is the single call here.
        QCOMPARE(fake.Calls(), QStringList{"Stop"});
        link.PressPause();  // a stopped player does not start
        QCOMPARE(fake.Calls(), QStringList{"Get PlaybackStatus"});
        QCOMPARE(fake.Status(), QStringLiteral("Stopped"));
    }

    void thePlayerNamedByThePlayerPathIsPreferred()
    {
        FakePlayer first(QStringLiteral("aaa"));
        FakePlayer mpv(QStringLiteral("mpv.instance42"));
        MprisLink link(PrivateBusAddress());
        // The cases share one link, so a search must also replace the choice of the search before
        // it. "mpv" has to match "mpv.instance42" in spite of the suffix, and "MPV" in spite of
        // its case; a hint that matches nobody, or an empty one, falls back to the first player.
        // The players are held by reference because FakePlayer cannot be copied.
        const struct {
            const char* hint;
            const FakePlayer& chosen;
        } cases[] = {{"mpv", mpv}, {"MPV", mpv}, {"xdg-open", first}, {"", first}};
        for (const auto& c : cases) {
            link.Find(c.hint);
            QCOMPARE(link.player(), c.chosen.service());
        }
    }

    void noPlayerOnTheBusAnswersZero()
    {
        // The bus is there but nobody on it is a player. The length is 0 here, unlike the -1 of a
        // player that has no length to give, and the two presses at the end must simply return.
        MprisLink link(PrivateBusAddress());
        QVERIFY(link.connected());
        link.Find("mpv");
        QCOMPARE(link.player(), QString());
        QCOMPARE(link.IsPlaying(), 0);
        QCOMPARE(link.PositionMs(), 0);
        QCOMPARE(link.LengthSeconds(), 0);
        link.PressPause();
        link.PressStop();
    }

    void aHungPlayerCostsOneTimeoutThenIsPassedOverForAWhile()
    {
        FakePlayer fake(QStringLiteral("mpv"), QStringLiteral("Playing"), 1'000'000, 2'000'000);
        const int silenceMs = 500;
        MprisLink link(PrivateBusAddress(), silenceMs);
        fake.Hang();
        link.Find("mpv");
        QCOMPARE(link.player(), fake.service());  // the bus still lists it
        // Far below the bus's own 25 s; how close to 200 ms the benchmark shows.
        QElapsedTimer clock;
        clock.start();
        // The fake's status is Playing, so the 0 comes from the missing answer. This is the
        // question that pays for the timeout.
        QCOMPARE(link.IsPlaying(), 0);
        QVERIFY(clock.elapsed() < 2000);
        // Nothing more goes to it, in this operation or the next searches.
        QCOMPARE(link.PositionMs(), 0);
        QCOMPARE(link.LengthSeconds(), 0);
        link.PressPause();
        link.PressStop();
        // This search has to come while the 500 ms of silence still run. The name is still on the
        // bus, so an empty player() means the link left it out by its own memory.
        link.Find("mpv");
        QCOMPARE(link.player(), QString());
        QCOMPARE(link.IsPlaying(), 0);
        // The fake must run again before Calls(), which would otherwise throw after five seconds.
        // The question that timed out was still waiting for it and is handled first, so it shows
        // up as the only entry; a second one would mean that the link kept asking.
        fake.Resume();
        QCOMPARE(fake.Calls(), QStringList{"Get PlaybackStatus"});

        // Its silence over, it is asked again.
        QTest::qWait(silenceMs + 100);
        link.Find("mpv");
        QCOMPARE(link.player(), fake.service());
        QCOMPARE(link.IsPlaying(), 1);
    }

    void aHungPlayerLeavesTheOthersReachable()
    {
        FakePlayer first(QStringLiteral("aaa"), QStringLiteral("Playing"));
        FakePlayer second(QStringLiteral("bbb"), QStringLiteral("Paused"));
        MprisLink link(PrivateBusAddress());
        first.Hang();
        link.Find("");
        // The first player says Playing but cannot answer, so this 0 marks it as silent. Without
        // this question the next search would choose it again.
        QCOMPARE(link.IsPlaying(), 0);
        link.Find("");
        QCOMPARE(link.player(), second.service());
        link.PressPause();
        // The second player began as Paused, so Playing proves that the press reached it.
        QCOMPARE(second.Status(), QStringLiteral("Playing"));
    }

    // Any process may own a player's name and answer in any type: a reply
    // of another type than MPRIS gives is no answer, and that player is
    // passed over like one that timed out.
    void aReplyOfAnotherTypeIsNoAnswer_data()
    {
        // MPRIS gives Metadata as a{sv}, PlaybackStatus as s and Position as x. Some shapes are
        // near misses: "i" for Position is still a whole number, but of 32 bits and not 64.
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("shape");
        for (const char* shape : {"a{ss}", "a{iv}", "ai", "(sx)", "a{sv} s", "bare"})
            QTest::addRow("Metadata %s", shape) << "Metadata" << shape;
        for (const char* shape : {"i", "bare"})
            QTest::addRow("PlaybackStatus %s", shape) << "PlaybackStatus" << shape;
        for (const char* shape : {"s", "i", "bare"})
            QTest::addRow("Position %s", shape) << "Position" << shape;
    }
    void aReplyOfAnotherTypeIsNoAnswer()
    {
        QFETCH(QString, property);
        QFETCH(QString, shape);
        // The two players differ in position and length, so a value taken from the wrong one
        // shows: a length of 200 would be the first player's, 180 the second's.
        FakePlayer hostile(QStringLiteral("aaa"), QStringLiteral("Playing"), 1'000'000, 200'000'000);
        FakePlayer player(QStringLiteral("bbb"), QStringLiteral("Playing"), 90'000'000, 180'000'000);
        hostile.Shape(property, shape);

        MprisLink link(PrivateBusAddress());
        link.Find("");
        QCOMPARE(link.player(), hostile.service());
        // Asks for just the property that was given the wrong shape, since the other two would
        // still be answered properly.
        const int64_t answer = property == QLatin1String("Metadata")     ? link.LengthSeconds()
                               : property == QLatin1String("Position") ? link.PositionMs()
                                                                       : link.IsPlaying();
        QCOMPARE(answer, int64_t{0});
        // The player is dropped at once, without waiting for another Find.
        QCOMPARE(link.player(), QString());  // nothing more goes to it
        link.Find("");
        QCOMPARE(link.player(), player.service());
        QCOMPARE(link.LengthSeconds(), int64_t{180});

        // The gauge's refresh reads the same way and comes to the other player.
        MprisLink gauge(PrivateBusAddress());
        // A new link knows nothing yet of the bad player, so it has to meet the wrong reply itself
        // and move on.
        QVERIFY(ProgressComesTo(gauge, {1, 90'000, 180}));
    }

    void theGaugesProgressIsTheLatestAnswer()
    {
        FakePlayer fake(QStringLiteral("mpv"), QStringLiteral("Playing"), 90'000'000, 180'000'000);
        MprisLink link(PrivateBusAddress());
        // The first call has nothing to return but starts the refresh that later calls profit
        // from.
        QCOMPARE(link.LatestProgress("mpv"), std::nullopt);  // nothing heard yet
        QVERIFY(link.refreshing());
        QVERIFY(ProgressComesTo(link, {1, 90'000, 180}));

        // A command makes what was heard before it old news.
        link.Find("mpv");
        link.PressStop();
        QCOMPARE(link.LatestProgress("mpv"), std::nullopt);
        // The fourth value tells a stopped player from a paused one; position and length are 0 for
        // both, whatever the player holds.
        QVERIFY(ProgressComesTo(link, {0, 0, 0, true}));  // stopped
        link.Find("mpv");
        QVERIFY(link.IsHalted());
        // A refresh still under way could add its calls after the list is emptied, so it has to
        // end first.
        QVERIFY(QTest::qWaitFor([&] { return !link.refreshing(); }));
        fake.Calls();
        // The paused player is given a position of 1 s and a length of 2 s, yet the progress below
        // stays at 0 for both.
        fake.Set(QStringLiteral("Paused"), 1'000'000, 2'000'000);
        QVERIFY(ProgressComesTo(link, {0, 0, 0, false}));  // paused: no halt
        link.Find("mpv");
        QVERIFY(!link.IsHalted());
        QVERIFY(QTest::qWaitFor([&] { return !link.refreshing(); }));
        QCOMPARE(fake.Calls().filter(QStringLiteral("Get Position")), QStringList());  // asked only while playing
    }

    void aSlowPlayerNeverHoldsTheGaugesCaller()
    {
        FakePlayer fake(QStringLiteral("mpv"), QStringLiteral("Playing"), 90'000'000, 180'000'000);
        // 170 ms is late but still in time to count as an answer, and far enough from the 50 ms
        // limit to show a call that was waited for.
        fake.Delay(170);
        MprisLink link(PrivateBusAddress());
        qint64 longestCallMs = 0;
        QVERIFY(ProgressComesTo(link, {1, 90'000, 180}, &longestCallMs));
        QVERIFY2(longestCallMs < 50, QByteArray::number(longestCallMs));  // a call waited for takes 170

        // A hung one is passed over after one timeout, and the refresh ends.
        fake.Hang();
        QVERIFY(ProgressComesTo(link, {0, 0, 0}, &longestCallMs));
        QVERIFY2(longestCallMs < 50, QByteArray::number(longestCallMs));  // a call waited for takes 170
        // The timeout met by the refresh counts for Find as well: both go by the same record of
        // silent players.
        link.Find("mpv");
        QCOMPARE(link.player(), QString());
    }

    void noBusAtAllMeansNoPlayer()
    {
        MprisLink nowhere(QStringLiteral("unix:path=/nonexistent/pellucon-bus"));
        QVERIFY(!nowhere.connected());
        nowhere.Find("");
        QCOMPARE(nowhere.IsPlaying(), 0);
        // With no bus there is nothing to wait for, so the answer is zeros at once and not the
        // empty "nothing heard yet".
        QCOMPARE(nowhere.LatestProgress(""), PlayerProgress{});

        const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pellucon-bus");
        auto link = MakeSessionPlayerLink();
        // Put back before the check, because a failing QVERIFY leaves the function and the wrong
        // address would stay set for the process.
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
        QVERIFY(dynamic_cast<NoPlayerLink*>(link.get()));
    }
};

// Makes a main without a GUI, so the test needs no display but still has the event loop that qWait
// relies on.
QTEST_GUILESS_MAIN(MprisLinkTest)
#include "mpris_link_test.moc"
