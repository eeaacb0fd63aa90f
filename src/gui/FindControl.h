#pragma once
// A control of the window found by its object name: the handler classes bind
// to the window this way, so that they depend on the names the layout gives
// and not on the window's members.

#include <stdexcept>
#include <string>

#include <QString>
#include <QWidget>

namespace pellucon {

template <class Control>
Control* FindControl(QWidget& form, const char* name)
{
    auto* control = form.findChild<Control*>(QString::fromLatin1(name));
    if (!control)
        throw std::logic_error(std::string("the window has no control ") + name);
    return control;
}

} // namespace pellucon
