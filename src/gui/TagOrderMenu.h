#pragma once
// The window's choice of tag order, beside the tag code page in the window's
// context menu: "Tag order" with "ID3v2, then ID3v1" and "ID3v1 only when
// present", one of them checked. Choosing one hands it to `chosen`.

#include "formats/SongTexts.h"

#include <array>
#include <functional>

#include <QObject>

class QAction;
class QMenu;

namespace pellucon {

class TTagOrderMenu : public QObject {
    Q_OBJECT
public:
    // Adds the submenu to menu (the window's context menu).
    TTagOrderMenu(QMenu& menu, std::function<void(TTagOrder order)> chosen);

    // Checks the order's item (runs nothing).
    void setCurrent(TTagOrder order);
    // The submenu (object name "TagOrderMenu").
    QMenu* menu() const { return menu_; }
    QAction* action(TTagOrder order) const;

private:
    QMenu* menu_;
    std::array<QAction*, 2> actions_{};  // id3v2, id3v1
};

} // namespace pellucon
