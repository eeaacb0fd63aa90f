/*
 * Makes a checkable menu item, puts it in the group and connects it to its callback.
 */
#include "gui/ChoiceItems.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <utility>

namespace pellucon {

QAction* AddChoiceItem(QMenu& menu, QActionGroup& group, const QString& text, QObject* receiver,
                       std::function<void()> chosen)
{
    QAction* item = menu.addAction(text);
    item->setCheckable(true);
    group.addAction(item);
    // triggered, unlike toggled, is not emitted by setChecked(), so ticking the current value from
    // code does not run chosen.
    QObject::connect(item, &QAction::triggered, receiver, std::move(chosen));
    return item;
}

} // namespace pellucon
