// Times the player timer's tick, the handler the window runs every 500 ms:
//   - an MPRIS player on the bus, playing (the gauge moves), on a bus with
//     only the player and on one with 100 more names, as a desktop's has;
//   - a bus with no player on it;
//   - no bus at all;
//   - a player that hangs.
// A tick never waits on the bus: it shows the latest answer and the link
// asks afresh in the background, between ticks (the event loop's turn).
// Median, 99th percentile and maximum of 1,000 ticks each, in microseconds. Run it under its own session bus
// (run_tick_bench.sh does).

#include "gui/MainWindow.h"
#include "gui/PlayerHandlers.h"
#include "mpris/FakePlayer.h"
#include "mpris/MprisLink.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace pellucon;

namespace {

struct Figures {
    double median;
    double p99;
    double max;
};

Figures Measure(TForm1& form, int ticks)
{
    std::vector<double> us;
    us.reserve(static_cast<size_t>(ticks));
    for (int i = 0; i < ticks; ++i) {
        QElapsedTimer clock;
        clock.start();
        form.playerHandlers().Timer1Timer();
        us.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e3);
        QCoreApplication::processEvents();  // the answers come in between ticks
    }
    std::sort(us.begin(), us.end());
    const size_t n = us.size();
    const double median = n % 2 ? us[n / 2] : (us[n / 2 - 1] + us[n / 2]) / 2;
    return {median, us[std::min(n - 1, n * 99 / 100)], us.back()};
}

std::unique_ptr<TForm1> Window(std::unique_ptr<PlayerLink> link)
{
    auto form = std::make_unique<TForm1>(std::move(link));
    form->show();
    while (!form->initRan())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    form->findChild<QLineEdit*>(QStringLiteral("Edit6"))->setText(QStringLiteral("mpv"));
    return form;
}

void Print(const char* what, const Figures& f, int ticks)
{
    std::printf("%-44s median %9.1f us   p99 %9.1f us   max %9.1f us   (%d ticks)\n", what, f.median, f.p99,
                f.max, ticks);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The window's settings and start-up folder: scratch, never the user's.
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", scratch.path().toLocal8Bit());
    QDir::setCurrent(scratch.path());
    const int ticks = 1000;
    const QString bus = test::PrivateBusAddress();

    {
        auto form = Window(std::make_unique<MprisLink>(bus));
        Print("no player on the bus", Measure(*form, ticks), ticks);
    }
    {
        test::FakePlayer player(QStringLiteral("mpv"), QStringLiteral("Playing"), 90'000'000, 180'000'000);
        auto form = Window(std::make_unique<MprisLink>(bus));
        const Figures f = Measure(*form, ticks);
        const int gauge = form->findChild<QProgressBar*>(QStringLiteral("Percents"))->value();
        Print("MPRIS player playing", f, ticks);
        if (gauge != 50)
            std::printf("  the gauge shows %d, not 50: the tick did not reach the player\n", gauge);

        // A desktop's bus holds many names; the search lists them all.
        QDBusConnection crowd = QDBusConnection::connectToBus(bus, QStringLiteral("crowd"));
        for (int i = 0; i < 100; ++i)
            crowd.registerService(QStringLiteral("org.pellucon.Bench.Name%1").arg(i));
        Print("MPRIS player playing, 100 more names", Measure(*form, ticks), ticks);

        player.Hang();
        const int hungTicks = 1000;
        Print("MPRIS player hung", Measure(*form, hungTicks), hungTicks);
        player.Resume();
    }
    {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pellucon-bus");
        auto form = Window(MakeSessionPlayerLink());
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.toLocal8Bit());
        Print("no bus at all", Measure(*form, ticks), ticks);
    }
    std::printf("call timeout %d ms\n", MprisLink::kCallTimeoutMs);
    return 0;
}
