#include "gui/TagCodePageMenu.h"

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
    cp1251_ = pages->addAction(QStringLiteral("Windows-1251 (Cyrillic)"));
    cp1252_ = pages->addAction(QStringLiteral("Windows-1252 (Western)"));
    for (QAction* item : {cp1251_, cp1252_}) {
        item->setCheckable(true);
        group->addAction(item);
    }
    cp1251_->setChecked(true);
    connect(cp1251_, &QAction::triggered, this, [chosen] { chosen(TCodePage::Cp1251); });
    connect(cp1252_, &QAction::triggered, this, [chosen] { chosen(TCodePage::Cp1252); });

    // Controls without a menu of their own (labels, buttons, lists, the
    // window's background) pass a right click up to the window.
    window.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&window, &QWidget::customContextMenuRequested, this,
            [this, &window](const QPoint& at) { menu_->popup(window.mapToGlobal(at)); });
}

void TTagCodePageMenu::setCurrent(TCodePage page) { action(page)->setChecked(true); }

QAction* TTagCodePageMenu::action(TCodePage page) const
{
    return page == TCodePage::Cp1252 ? cp1252_ : cp1251_;
}

} // namespace pellucon
