// Play, Pause, Stop and the timer's tick over a player link the test
// scripts; Play starts a real program that writes down its arguments.

#include "RecordingPlayer.h"
#include "WindowFixture.h"

#include "gui/FileListBox.h"
#include "gui/PlayerHandlers.h"

#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <filesystem>

#include <unistd.h>

using namespace pellucon;
using namespace pellucon::test;

namespace {

// A player that answers what the test sets and writes down every call.
class ScriptedLink final : public PlayerLink {
public:
    // IsPlaying alone cannot tell Stopped from Paused, as it gives 0 for both; IsHalted is true
    // for Stopped alone. Tests that need the difference set the state here.
    enum class State { Stopped, Playing, Paused };
    // Takes the player path and drops it without a trace in calls, so the exact call lists in the
    // tests hold no entry for it.
    void Find(const std::string&) override {}
    int32_t IsPlaying() override { calls << "IsPlaying"; return state == State::Playing ? 1 : 0; }
    int64_t PositionMs() override { calls << "PositionMs"; return positionMs; }
    int64_t LengthSeconds() override { calls << "LengthSeconds"; return lengthSeconds; }
    // Leaves no entry in calls, unlike the other questions, so a test comparing the list cannot
    // see whether it was asked.
    bool IsHalted() override { return state == State::Stopped; }
    // Toggles between Playing and Paused. A stopped player stays stopped, yet the press is still
    // written down.
    void PressPause() override
    {
        calls << "Pause";
        if (state != State::Stopped)
            state = state == State::Playing ? State::Paused : State::Playing;
    }
    void PressStop() override
    {
        calls << "Stop";
        state = State::Stopped;
    }

    State state = State::Stopped;
    // Milliseconds, while the length below is in seconds: 90000 here with 180 there is half the
    // song.
    int64_t positionMs = 0;
    int64_t lengthSeconds = 0;
    // In order of arrival, and never emptied by the link itself. An exact comparison therefore
    // covers everything since the window was built or since the test last cleared it.
    QStringList calls;
};

// A shown window over a ScriptedLink, ready once the constructor returns. Tests declare it after
// their WindowPlace, so the window is destroyed before the place it works in.
struct PlayerWindow {
    PlayerWindow()
    {
        auto scripted = std::make_unique<ScriptedLink>();
        // Taken before the move below, which leaves scripted empty; afterwards this pointer is the
        // test's only way to the link.
        link = scripted.get();
        form = std::make_unique<TForm1>(std::move(scripted));
        form->show();
        // Waits up to 5 s for the window's start-up to run. It throws because a failed QVERIFY
        // would merely return from the constructor and let the test go on with a half-ready
        // window.
        if (!QTest::qWaitFor([&] { return form->initRan(); }, 5000))
            throw std::runtime_error("the window was never activated");
    }
    QProgressBar& gauge() { return *Control<QProgressBar>(*form, "Percents"); }
    TFileListBox& files() { return *Control<TFileListBox>(*form, "FileListBox1"); }
    void SetPlayerPath(const std::string& path)
    {
        Control<QLineEdit>(*form, "Edit6")->setText(QString::fromStdString(path));
    }
    // Makes the file of that name current. When no row matches, the current row stays as it was
    // and nothing is reported.
    void Select(const std::string& name)
    {
        for (int row = 0; row < files().count(); ++row)
            if (files().nameAt(row) == name)
                files().setCurrentRow(row);
    }

    // Not owned: ownership went into the form with the move, so don't use it after form is reset.
    ScriptedLink* link = nullptr;
    std::unique_ptr<TForm1> form;
};

using Args = std::vector<std::string>;

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake. Every test builds its own place and window, so no state passes between them.
class PlayerTest : public QObject {
    Q_OBJECT
private slots:
    void playPassesTheSongAsOneArgumentAndNoShellRuns()
    {
        WindowPlace place;
        // Each name holds characters a shell would act on: a semicolon, a command substitution,
        // quotes, backticks, a star.
        const std::vector<std::string> names = {"a; touch pwned.mp3", "$(touch pwned).mp3",
                                                "it's \"q\" & `touch pwned` *.mp3", "Some Song.mp3"};
        // Written before the window exists, so the files are there when it first lists the folder.
        for (const std::string& name : names)
            WriteBytes(place.music() + "/" + name, "");
        RecordingPlayer recorder(place.root());
        PlayerWindow w;
        // The player path is a command line with quoting of its own: the quoted part must arrive
        // as the one argument "two words", and the song's path follows it unsplit.
        w.SetPlayerPath(recorder.Command() + " --enqueue \"two words\"");
        for (const std::string& name : names) {
            w.Select(name);
            QVERIFY(Control<QPushButton>(*w.form, "Play")->isEnabled());
            Control<QPushButton>(*w.form, "Play")->click();
            QCOMPARE(recorder.Arguments(), (Args{"--enqueue", "two words", place.music() + "/" + name}));
        }
        // Two names to look for: run by a shell, the second song name would create pwned and the
        // first pwned.mp3.
        QVERIFY(!std::filesystem::exists(place.music() + "/pwned"));
        QVERIFY(!std::filesystem::exists(place.music() + "/pwned.mp3"));
        QVERIFY(w.gauge().isVisible());
        QVERIFY(place.errors.isEmpty());
    }

    void playStopsAPlayingSongFirstButNotAPausedOne()
    {
        WindowPlace place;
        WriteBytes(place.music() + "/song.mp3", "");
        RecordingPlayer recorder(place.root());
        PlayerWindow w;
        w.SetPlayerPath(recorder.Command());
        w.Select("song.mp3");

        w.link->state = ScriptedLink::State::Playing;
        w.form->playerHandlers().FileListBox1DblClick();
        QCOMPARE(w.link->calls, (QStringList{"IsPlaying", "Stop"}));
        QCOMPARE(recorder.Arguments(), (Args{place.music() + "/song.mp3"}));

        // Without this the list would still begin with the IsPlaying and Stop of the first start.
        w.link->calls.clear();
        // Set by hand, since starting the recorder changes nothing in the scripted link, which the
        // Stop above left Stopped.
        w.link->state = ScriptedLink::State::Paused;
        w.form->playerHandlers().FileListBox1DblClick();
        QCOMPARE(w.link->calls, (QStringList{"IsPlaying"}));
        QCOMPARE(recorder.Arguments(), (Args{place.music() + "/song.mp3"}));
    }

    void doubleClickOrEnterWithNoCurrentFileStartsThePlayerAlone()
    {
        WindowPlace place;
        RecordingPlayer recorder(place.root());
        PlayerWindow w;
        w.SetPlayerPath(recorder.Command() + " --enqueue");
        QCOMPARE(w.files().count(), 0);
        QTest::mouseDClick(w.files().viewport(), Qt::LeftButton);
        // The song argument is left out altogether; an empty string in its place would fail here.
        QCOMPARE(recorder.Arguments(), (Args{"--enqueue"}));
        QVERIFY(w.gauge().isVisible());

        // Hidden again so that the check after Enter proves the second start showed it.
        w.gauge().hide();
        w.files().setFocus();
        QTest::keyClick(&w.files(), Qt::Key_Return);
        QCOMPARE(recorder.Arguments(), (Args{"--enqueue"}));
        QVERIFY(w.gauge().isVisible());
    }

    void aPlayerThatCannotStartIsNamedInTheStatusLine_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("status");
        QTest::newRow("missing") << "/no/such/player --x" << "Cannot start /no/such/player --x: No such file or directory";
        QTest::newRow("open quote") << "'/usr/bin/env" << "Cannot start '/usr/bin/env: a quote is left open";
        // Blanks alone count as no path, so the message quotes none.
        QTest::newRow("empty") << "  " << "Cannot start: no player path";
        // This very program behind a link named like a player.
        QTest::newRow("itself") << "SELF --enqueue" << "The player command would start Pellucon itself: SELF --enqueue";
    }
    void aPlayerThatCannotStartIsNamedInTheStatusLine()
    {
        QFETCH(QString, path);
        QFETCH(QString, status);
        WindowPlace place;
        const QString self = QString::fromStdString(place.root() + "/player");
        // The kernel resolves /proc/self/exe for whichever process follows it, so inside this test
        // the link leads to the test program. The call fails if the name already exists, hence a
        // fresh root for each row.
        QVERIFY(::symlink("/proc/self/exe", self.toLocal8Bit().constData()) == 0);
        // SELF stands in for the link's path, which is known only once the place exists; the rows
        // are built before that. Both strings need it, as the message quotes the command.
        path.replace(QStringLiteral("SELF"), self);
        status.replace(QStringLiteral("SELF"), self);
        WriteBytes(place.music() + "/song.mp3", "");
        PlayerWindow w;
        w.SetPlayerPath(path.toStdString());
        w.Select("song.mp3");
        // Shown beforehand, or the later check that the failed start hides it would prove nothing.
        w.gauge().show();
        Control<QPushButton>(*w.form, "Play")->click();
        auto* statusLine = Control<QStatusBar>(*w.form, "StatusBar1");
        QCOMPARE(statusLine->currentMessage(), status);
        QVERIFY(!w.gauge().isVisible());  // no player: no progress to show
        QVERIFY(place.errors.isEmpty());

        // A start that works takes the notice away.
        RecordingPlayer recorder(place.root());
        w.SetPlayerPath(recorder.Command());
        Control<QPushButton>(*w.form, "Play")->click();
        QCOMPARE(recorder.Arguments(), (Args{place.music() + "/song.mp3"}));
        QCOMPARE(statusLine->currentMessage(), QString());
        QVERIFY(w.gauge().isVisible());
    }

    // Once the player has been heard playing, a stop of its own hides the
    // gauge; a pause leaves it.
    void theGaugeGoesWhenThePlayerStopsByItself()
    {
        WindowPlace place;
        WriteBytes(place.music() + "/song.mp3", "");
        RecordingPlayer recorder(place.root());
        PlayerWindow w;
        Control<QTimer>(*w.form, "Timer1")->stop();  // the test ticks it
        w.SetPlayerPath(recorder.Command());
        w.Select("song.mp3");
        Control<QPushButton>(*w.form, "Play")->click();
        QCOMPARE(recorder.Arguments(), (Args{place.music() + "/song.mp3"}));
        w.form->playerHandlers().Timer1Timer();  // the player is not up yet
        QVERIFY(w.gauge().isVisible());
        w.link->state = ScriptedLink::State::Playing;
        w.link->positionMs = 90000;
        w.link->lengthSeconds = 180;
        w.form->playerHandlers().Timer1Timer();
        QCOMPARE(w.gauge().value(), 50);
        // IsPlaying answers 0 from here on, as it will for Stopped below; the gauge must stay for
        // this state and go for the next.
        w.link->state = ScriptedLink::State::Paused;
        w.form->playerHandlers().Timer1Timer();
        QVERIFY(w.gauge().isVisible());
        w.link->state = ScriptedLink::State::Stopped;
        w.form->playerHandlers().Timer1Timer();
        QVERIFY(!w.gauge().isVisible());
    }

    void pauseLeavesTheGaugeAndStopHidesIt()
    {
        WindowPlace place;
        PlayerWindow w;
        w.link->state = ScriptedLink::State::Playing;
        w.gauge().show();
        // No song is selected here, and click() does nothing on a disabled button, so both are
        // enabled by hand.
        Control<QPushButton>(*w.form, "Pause")->setEnabled(true);
        Control<QPushButton>(*w.form, "Stop")->setEnabled(true);

        Control<QPushButton>(*w.form, "Pause")->click();
        QCOMPARE(w.link->state, ScriptedLink::State::Paused);
        Control<QPushButton>(*w.form, "Pause")->click();
        QCOMPARE(w.link->state, ScriptedLink::State::Playing);
        QVERIFY(w.gauge().isVisible());
        // Pausing must not bring a hidden gauge back either.
        w.gauge().hide();
        Control<QPushButton>(*w.form, "Pause")->click();
        QVERIFY(!w.gauge().isVisible());

        w.gauge().show();
        Control<QPushButton>(*w.form, "Stop")->click();
        // No IsPlaying among them: the two buttons press without asking first, unlike a start.
        QCOMPARE(w.link->calls, (QStringList{"Pause", "Pause", "Pause", "Stop"}));
        QVERIFY(!w.gauge().isVisible());
        // With no player Stop still hides the gauge.
        w.link->state = ScriptedLink::State::Stopped;
        w.gauge().show();
        Control<QPushButton>(*w.form, "Stop")->click();
        QVERIFY(!w.gauge().isVisible());
    }

    void tickMovesTheGaugeOnlyWhilePlaying_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<qint64>("positionMs");
        QTest::addColumn<qint64>("lengthSeconds");
        QTest::addColumn<int>("percent");
        // The state travels as an int column and is cast back in the test, which spares
        // registering the enum with Qt's meta-type system.
        const int playing = static_cast<int>(ScriptedLink::State::Playing);
        QTest::newRow("half of 180 s") << playing << qint64{90000} << qint64{180} << 50;
        // Halves go to the even neighbour: 2500 ms of 100 s is 2.5 percent and gives 2, while 3.5
        // in the next row gives 4. Rounding half up would fail this row, and cutting off would
        // fail the next.
        QTest::newRow("2.5 goes to 2") << playing << qint64{2500} << qint64{100} << 2;
        QTest::newRow("3.5 goes to 4") << playing << qint64{3500} << qint64{100} << 4;
        // A length of 0 must not be divided by; it gives 0, as does the -1 of the next row.
        QTest::newRow("length 0") << playing << qint64{2500} << qint64{0} << 0;
        QTest::newRow("unknown length") << playing << qint64{2500} << qint64{-1} << 0;
        // 200 s into a 100 s song works out at 200 percent, which is held to 100.
        QTest::newRow("past the end") << playing << qint64{200000} << qint64{100} << 100;
        QTest::newRow("paused: unchanged") << static_cast<int>(ScriptedLink::State::Paused) << qint64{90000}
                                           << qint64{180} << 37;
        QTest::newRow("stopped: unchanged") << static_cast<int>(ScriptedLink::State::Stopped) << qint64{90000}
                                            << qint64{180} << 37;
    }
    void tickMovesTheGaugeOnlyWhilePlaying()
    {
        QFETCH(int, state);
        QFETCH(qint64, positionMs);
        QFETCH(qint64, lengthSeconds);
        QFETCH(int, percent);
        WindowPlace place;
        PlayerWindow w;
        w.link->state = static_cast<ScriptedLink::State>(state);
        w.link->positionMs = positionMs;
        w.link->lengthSeconds = lengthSeconds;
        // No row computes to 37, so finding it afterwards means the tick left the gauge alone.
        w.gauge().setValue(37);
        w.form->playerHandlers().Timer1Timer();
        QCOMPARE(w.gauge().value(), percent);
        QVERIFY(!w.gauge().isVisible());  // the tick neither shows nor hides it
    }

    void theTimerTicksByItself()
    {
        WindowPlace place;
        PlayerWindow w;
        w.link->state = ScriptedLink::State::Playing;
        w.link->positionMs = 90000;
        w.link->lengthSeconds = 180;
        // Nothing here calls the tick handler, so 50 can only come from the window's own timer,
        // which has 3 s to fire.
        QVERIFY(QTest::qWaitFor([&] { return w.gauge().value() == 50; }, 3000));
    }
};

// Supplies main() with the application object the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(PlayerTest)
#include "player_test.moc"
