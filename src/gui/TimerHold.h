#pragma once
// Holds the player's timer while a long run (a generation, a save) keeps the
// window: no tick is handled meanwhile, not even in an error box's event
// loop, and none is queued. Released, the timer starts again, so that the
// first tick after the run comes one interval later.

class QTimer;

namespace pellucon {

class TTimerHold {
public:
    explicit TTimerHold(QTimer& timer);
    ~TTimerHold();
    TTimerHold(const TTimerHold&) = delete;
    TTimerHold& operator=(const TTimerHold&) = delete;

private:
    QTimer& timer_;
    bool wasRunning_;  // an inner hold finds it stopped and leaves it to the outer one
};

} // namespace pellucon
