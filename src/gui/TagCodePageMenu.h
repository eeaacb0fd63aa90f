#pragma once
// The window's choice of tag code page: a context menu of the window itself
// (a right click anywhere that no control has a menu of its own) holding
// "Tag code page" with its choices (Windows-1251, Windows-1252, Automatic),
// one of them checked. No control of the window moves for it. Choosing a
// page hands it to `chosen`.

#include "text/CodePage.h"

#include <array>
#include <functional>

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace pellucon {

class TTagCodePageMenu : public QObject {
    Q_OBJECT
public:
    TTagCodePageMenu(QWidget& window, std::function<void(TCodePage page)> chosen);

    // Checks the page's item (runs nothing).
    void setCurrent(TCodePage page);
    // The menu as it pops up (object name "TagCodePageMenu").
    QMenu* menu() const { return menu_; }
    // The item of a page ("Windows-1251 (Cyrillic)", "Windows-1252 (Western)",
    // "Automatic (Cyrillic or Western)").
    QAction* action(TCodePage page) const;

private:
    QMenu* menu_;
    std::array<QAction*, std::size(kCodePages)> actions_{};  // in the order of kCodePages
};

} // namespace pellucon
