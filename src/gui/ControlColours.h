#pragma once
// The window's colours: white on black, blue fragments, red choices, and a
// disabled look that greys text and ground alike, whatever colour the
// control's text has while it is enabled. Disabled texts stay readable: each
// keeps a contrast of at least 4.5:1 with the ground it is drawn on.

#include <QColor>

class QWidget;

namespace pellucon {

// The window: black ground, white captions, and the disabled look that its
// controls inherit.
void SetWindowColours(QWidget* window);

// A control's text colour while it is enabled; disabled, it is greyed.
void SetTextColour(QWidget* widget, const QColor& colour);

// What a disabled field or button shows: dark grey text on a grey ground.
inline const QColor kDisabledText(0x4a, 0x4a, 0x4a);
inline const QColor kDisabledGround(0xc8, 0xc8, 0xc8);
// A disabled caption (check box, radio item, label) on the window's black.
inline const QColor kDisabledCaption(0x8c, 0x8c, 0x8c);

} // namespace pellucon
