/*
 * Holds the latest status text, percent and gauge visibility as pending values and puts them on
 * screen through one throttled method, Paint. A report that comes too soon after a paint is only
 * stored, so the next paint shows the newest values. The last reports of a run may therefore stay
 * unseen until Flush or another forced paint.
 */
#include "gui/ProgressPainter.h"

#include "gui/ControlText.h"
#include "text/NameDisplay.h"

#include <QProgressBar>
#include <QStatusBar>

namespace pellucon {

namespace {
constexpr qint64 kProgressPaintMs = 50;
}

TProgressPainter::TProgressPainter(QWidget& window, QStatusBar& status, QProgressBar& gauge, TCodePage page)
    : window_(window)
    , status_(status)
    , gauge_(gauge)
    , page_(page)
    , pendingStatus_(status.currentMessage().toStdString())
    , pendingGauge_(gauge.value())
    , pendingGaugeVisible_(gauge.isVisible())
{
}

void TProgressPainter::Status(const std::string& text, bool force)
{
    pendingStatus_ = text;
    Paint(force);
}

void TProgressPainter::GaugeVisible(bool visible)
{
    pendingGaugeVisible_ = visible;
    Paint(true);
}

void TProgressPainter::Gauge(int percent)
{
    pendingGauge_ = percent;
    Paint(false);
}

void TProgressPainter::Paint(bool force)
{
    // The timer is invalid until the first paint, so the first report paints at once; later, one
    // after 30 ms returns here and one after 50 ms paints.
    if (!force && sinceLastPaint_.isValid() && sinceLastPaint_.elapsed() < kProgressPaintMs)
        return;
    sinceLastPaint_.start();
    status_.showMessage(ToQString(ShownName(pendingStatus_, page_)));
    status_.repaint();
    gauge_.setValue(pendingGauge_);
    if (gauge_.isVisible() != pendingGaugeVisible_) {
        gauge_.setVisible(pendingGaugeVisible_);
        // A hidden gauge paints nothing itself, so the window repaints the rectangle it covered.
        window_.repaint(gauge_.geometry());
    } else if (pendingGaugeVisible_) {
        gauge_.repaint();
    }
}

} // namespace pellucon
