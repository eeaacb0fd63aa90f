#pragma once
// The items of the context menu's choices (tag code page, tag order, window
// scale): one checkable item a value, in one exclusive group, kept in the
// order of the values.

#include <cstddef>
#include <functional>
#include <iterator>

class QAction;
class QActionGroup;
class QMenu;
class QObject;
class QString;

namespace pellucon {

// Adds a checkable item of group to menu; choosing it runs chosen (with
// receiver as the connection's context).
QAction* AddChoiceItem(QMenu& menu, QActionGroup& group, const QString& text, QObject* receiver,
                       std::function<void()> chosen);

// The item of value, where items[k] stands for values[k]; none for a value
// that is not there.
template <class Values, class Items, class Value>
QAction* ItemOf(const Values& values, const Items& items, const Value& value)
{
    for (std::size_t k = 0; k < std::size(values) && k < std::size(items); ++k)
        if (values[k] == value)
            return items[k];
    return nullptr;
}

} // namespace pellucon
