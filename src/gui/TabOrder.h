#pragma once
// The order in which Tab visits the window's controls: reading order, the
// lists first, then the tag editor row by row, the template rows, the
// option groups and the buttons, the player field last. Shift+Tab walks it
// back; a disabled control is passed over. Tab enters a radio group at its
// selected item; the arrow keys move within the group.

#include <QStringList>

class QWidget;

namespace pellucon {

// The controls by object name, in the order Tab visits them. A radio group
// stands for its items, in their order.
const QStringList& TabOrderNames();

// Chains the window's controls in that order, and keeps each radio group's
// Tab stop on its selected item.
void SetTabOrder(QWidget& form);

} // namespace pellucon
