#pragma once
// The window scale takes effect at start: before the application object is
// made, the stored scale becomes Qt's scale factor (QT_SCALE_FACTOR), so that
// the whole layout, fonts and all, is drawn that much larger while every
// place and size keeps its design value in the window's own units.

#include <QByteArray>

namespace pellucon {

// The factor to hand Qt: the stored scale times the factor the user's
// environment already sets (read the way Qt reads it; a text Qt would not
// take counts as 1). Empty when both are 1: nothing to change.
QByteArray ScaleFactorText(double scale, const QByteArray& environment);

// Reads the setting "scale" from the user's settings file and sets
// QT_SCALE_FACTOR from it. A settings file that cannot be read leaves the
// scale at 1; the window reports that file when it loads its settings.
void SetStoredWindowScale();

} // namespace pellucon
