#pragma once
// The window's choice of scale, beside the tag code page in the window's
// context menu: "Window scale" with 100 %, 125 %, 150 % and 200 %, one of
// them checked, and a note that the choice applies at the next start (the
// whole layout is drawn at the scale the program starts with). Choosing one
// hands its stored text ("1.25") to `chosen`.

#include <functional>
#include <string>
#include <vector>

#include <QObject>

class QAction;
class QMenu;

namespace pellucon {

class TWindowScaleMenu : public QObject {
    Q_OBJECT
public:
    // Adds the submenu to menu (the window's context menu). The object and
    // its submenu are named "WindowScaleMenu", the name the settings table
    // gives the scale's control.
    TWindowScaleMenu(QMenu& menu, std::function<void(const std::string& text)> chosen);

    // Checks the item of a stored text; one that names no scale checks 100 %.
    // Runs nothing.
    void setCurrentText(const std::string& text);
    // The checked scale's stored text.
    std::string currentText() const;

    QMenu* menu() const { return menu_; }
    // The item of a scale of kWindowScales, none for another.
    QAction* action(double scale) const;

private:
    QMenu* menu_;
    std::vector<QAction*> actions_;  // in the order of kWindowScales
};

} // namespace pellucon
