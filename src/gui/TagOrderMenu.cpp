/*
 * Builds a submenu of two mutually exclusive items, one for each tag order, and passes the order
 * of a chosen item to the callback. The default order is checked at construction, and setCurrent
 * moves the check mark later.
 */
#include "gui/TagOrderMenu.h"

#include "gui/ChoiceItems.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace pellucon {

namespace {

// An order's index here is also its item's index in actions_, and action() looks items up by that
// pairing.
constexpr std::array<TTagOrder, 2> kOrders = {TTagOrder::Id3v2, TTagOrder::Id3v1};

QString ItemText(TTagOrder order)
{
    return order == TTagOrder::Id3v2 ? QStringLiteral("ID3v2, then ID3v1 (each field)")
                                     : QStringLiteral("ID3v1 where the file has it");
}

} // namespace

TTagOrderMenu::TTagOrderMenu(QMenu& menu, std::function<void(TTagOrder order)> chosen)
    : QObject(&menu), menu_(menu.addMenu(QStringLiteral("Tag order")))
{
    menu_->setObjectName(QStringLiteral("TagOrderMenu"));
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (std::size_t k = 0; k < kOrders.size(); ++k) {
        const TTagOrder order = kOrders[k];
        actions_[k] = AddChoiceItem(*menu_, *group, ItemText(order), this, [chosen, order] { chosen(order); });
    }
    action(kDefaultTagOrder)->setChecked(true);
}

void TTagOrderMenu::setCurrent(TTagOrder order) { action(order)->setChecked(true); }

QAction* TTagOrderMenu::action(TTagOrder order) const { return ItemOf(kOrders, actions_, order); }

} // namespace pellucon
