/*
 * Builds a popup menu with one exclusive, checkable item per code page and opens it on the
 * window's context menu request. The menu and this object are children of the window and are
 * deleted with it.
 */
#include "gui/TagCodePageMenu.h"

#include "gui/ChoiceItems.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QWidget>

namespace pellucon {

TTagCodePageMenu::TTagCodePageMenu(QWidget& window, std::function<void(TCodePage page)> chosen)
    : QObject(&window), menu_(new QMenu(&window))
{
    menu_->setObjectName(QStringLiteral("TagCodePageMenu"));
    QMenu* pages = menu_->addMenu(QStringLiteral("Tag code page"));
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (std::size_t k = 0; k < actions_.size(); ++k) {
        // Page k and action k share an index, and action() relies on that pairing to find a page's
        // item.
        const TCodePage page = kCodePages[k];
        const QString text = QStringLiteral("%1 (%2)").arg(QString::fromLatin1(CodePageName(page)),
                                                           QString::fromLatin1(CodePageScript(page)));
        // The callback and the page are captured by copy, so they outlive the constructor and each
        // item keeps its own page.
        actions_[k] = AddChoiceItem(*pages, *group, text, this, [chosen, page] { chosen(page); });
    }
    action(kDefaultCodePage)->setChecked(true);

    // Controls without a menu of their own (labels, buttons, lists, the
    // window's background) pass a right click up to the window.
    window.setContextMenuPolicy(Qt::CustomContextMenu);
    // The request gives a point in the window's coordinates, while popup needs a screen position.
    connect(&window, &QWidget::customContextMenuRequested, this,
            [this, &window](const QPoint& at) { menu_->popup(window.mapToGlobal(at)); });
}

void TTagCodePageMenu::setCurrent(TCodePage page) { action(page)->setChecked(true); }

QAction* TTagCodePageMenu::action(TCodePage page) const { return ItemOf(kCodePages, actions_, page); }

} // namespace pellucon
