/*
 * Sets colours through widget palettes, by colour group. The window's palette carries the black
 * ground and the disabled greys down to its children, and a control's own text colour is laid over
 * the enabled groups alone.
 */
#include "gui/ControlColours.h"

#include <QPalette>
#include <QWidget>

namespace pellucon {

void SetWindowColours(QWidget* window)
{
    QPalette palette = window->palette();
    // Without a group, setColor() sets all three groups, the disabled one too. The disabled
    // colours must therefore come after these two lines, or white would replace the caption grey.
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    // Fields and buttons grey their ground; captions stay on the black.
    palette.setColor(QPalette::Disabled, QPalette::Text, kDisabledText);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, kDisabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, kDisabledGround);
    palette.setColor(QPalette::Disabled, QPalette::Button, kDisabledGround);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, kDisabledCaption);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void SetTextColour(QWidget* widget, const QColor& colour)
{
    // Only the enabled groups: the disabled one stays the window's grey.
    QPalette palette = widget->palette();
    // Which role draws the text depends on the control: Text in fields, ButtonText on buttons,
    // WindowText in captions. HighlightedText keeps the colour while the text is selected.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, colour);
        palette.setColor(group, QPalette::ButtonText, colour);
        palette.setColor(group, QPalette::WindowText, colour);
        palette.setColor(group, QPalette::HighlightedText, colour);
    }
    widget->setPalette(palette);
}

} // namespace pellucon
