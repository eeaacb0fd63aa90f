/*
 * Stops a timer for this object's lifetime and restarts it only if it was running.
 */
#include "gui/TimerHold.h"

#include <QTimer>

namespace pellucon {

TTimerHold::TTimerHold(QTimer& timer)
    : timer_(timer)
    , wasRunning_(timer.isActive())
{
    timer_.stop();
}

TTimerHold::~TTimerHold()
{
    if (wasRunning_)
        timer_.start();
}

} // namespace pellucon
