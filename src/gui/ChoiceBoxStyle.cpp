/*
 * Moves the arrow and the text field of a combo box and leaves all other geometry to the base
 * style.
 */
#include "gui/ChoiceBoxStyle.h"

#include <QStyleOptionComplex>

namespace pellucon {

QRect TChoiceBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                      const QWidget* widget) const
{
    if (control != CC_ComboBox)
        return QProxyStyle::subControlRect(control, option, sub, widget);
    // For a box 49 wide at x = 0 the frame spans 1 to 47: the arrow takes 40 to 47 and the text 1
    // to 39, so the two neither overlap nor leave a gap.
    const QRect frame = option->rect.adjusted(1, 1, -1, -1);
    switch (sub) {
    case SC_ComboBoxArrow:
        // visualRect mirrors the rectangle in a right-to-left layout, which puts the arrow on the
        // left.
        return QStyle::visualRect(option->direction, option->rect,
                                  QRect(frame.right() - kArrowWidth + 1, frame.top(), kArrowWidth, frame.height()));
    case SC_ComboBoxEditField:
        return QStyle::visualRect(option->direction, option->rect,
                                  QRect(frame.left(), frame.top(), frame.width() - kArrowWidth, frame.height()));
    default:
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}

} // namespace pellucon
