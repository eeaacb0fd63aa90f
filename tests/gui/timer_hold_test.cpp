// The player's timer is held while a long run keeps the window.

#include "WindowFixture.h"

#include "gui/TimerHold.h"

#include <QPushButton>
#include <QTimer>

using namespace pellucon;
using namespace pellucon::test;

class TimerHoldTest : public QObject {
    Q_OBJECT
private slots:
    void noTickWhileHeldAndNoneQueued()
    {
        QTimer timer;
        timer.setInterval(5);
        int ticks = 0;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        {
            const TTimerHold outer(timer);
            {
                const TTimerHold inner(timer);
            }
            QVERIFY(!timer.isActive());  // the inner hold does not let it go
            QTest::qWait(60);
            QCOMPARE(ticks, 0);
            timer.setInterval(60000);  // whatever comes at once was queued
        }
        QVERIFY(timer.isActive());
        QCoreApplication::processEvents();
        QCOMPARE(ticks, 0);

        timer.stop();
        { const TTimerHold hold(timer); }
        QVERIFY(!timer.isActive());  // a stopped timer stays stopped
    }

    void generateHoldsTheTimerUntilItEnds()
    {
        WindowPlace place;
        auto form = StartWindow();
        auto* timer = form->findChild<QTimer*>(QStringLiteral("Timer1"));
        QVERIFY(timer && timer->isActive());
        // A run that fails shows its error box before it ends: the timer is
        // still held then.
        bool heldDuringBox = false;
        SetErrorPresenter([&](const QString&) { heldDuringBox = !timer->isActive(); });
        form->runState().OutputDir = place.root() + "/no such folder/";
        Control<QPushButton>(*form, "Scan")->click();
        QVERIFY(heldDuringBox);
        QVERIFY(timer->isActive());
    }
};

QTEST_MAIN(TimerHoldTest)
#include "timer_hold_test.moc"
