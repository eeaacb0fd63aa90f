#pragma once
// The status line and the gauge during a long run that keeps the window's
// thread: what the run reports is painted at once, at most every 50 ms, not
// when the event loop comes back (it does not, until the run ends).

#include "text/CodePage.h"

#include <string>

#include <QElapsedTimer>

class QProgressBar;
class QStatusBar;
class QWidget;

namespace pellucon {

class TProgressPainter {
public:
    // Starts from what the status line and the gauge show now; names in the
    // status texts are read in page.
    TProgressPainter(QWidget& window, QStatusBar& status, QProgressBar& gauge, TCodePage page);

    // A status text (raw path bytes are shown as every name is, control
    // characters escaped); force paints it now.
    void Status(const std::string& text, bool force = false);
    void GaugeVisible(bool visible);
    void Gauge(int percent);
    // Paints what was last reported.
    void Flush() { Paint(true); }

private:
    void Paint(bool force);

    QWidget& window_;
    QStatusBar& status_;
    QProgressBar& gauge_;
    TCodePage page_;
    std::string pendingStatus_;
    int pendingGauge_ = 0;
    bool pendingGaugeVisible_ = false;
    QElapsedTimer sinceLastPaint_;
};

} // namespace pellucon
