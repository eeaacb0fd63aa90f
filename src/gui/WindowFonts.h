#pragma once
// The window's fonts, all at the design's 8 points. The design face is not
// on Linux; faces of like width stand in, so that every caption fits the
// control the design gave it.

#include <QFont>

namespace pellucon {

// Labels, check boxes, buttons, lists and edit boxes.
QFont WindowFont();
// The narrow boxes of the template rows, whose field names would not fit
// beside a drop-down arrow in the window's face.
QFont NarrowFont();
// The small red captions above the template rows.
QFont SmallFont();

} // namespace pellucon
