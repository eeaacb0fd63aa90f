#pragma once
// The window's colours: white on black, blue fragments, red choices, and a
// disabled look that greys text and ground alike, whatever colour the
// control's text has while it is enabled.

#include <QColor>

class QWidget;

namespace pellucon {

// The window: black ground, white captions, and the disabled look that its
// controls inherit.
void SetWindowColours(QWidget* window);

// A control's text colour while it is enabled; disabled, it is greyed.
void SetTextColour(QWidget* widget, const QColor& colour);

// What a disabled control shows: grey text on a grey ground.
inline const QColor kDisabledText(0x6e, 0x6e, 0x6e);
inline const QColor kDisabledGround(0xc8, 0xc8, 0xc8);

} // namespace pellucon
