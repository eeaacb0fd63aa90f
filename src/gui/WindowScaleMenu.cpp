/*
 * Offers the window scales as exclusive items and converts between a checked item and its stored
 * text. The constructor adds one item for each entry of kWindowScales, in that order, and
 * currentText relies on the shared index to get back from item to scale.
 */
#include "gui/WindowScaleMenu.h"

#include "gui/ChoiceItems.h"

#include "settings/WindowScale.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace pellucon {

TWindowScaleMenu::TWindowScaleMenu(QMenu& menu, std::function<void(const std::string& text)> chosen)
    : QObject(&menu), menu_(menu.addMenu(QStringLiteral("Window scale")))
{
    setObjectName(QStringLiteral("WindowScaleMenu"));
    menu_->setObjectName(QStringLiteral("WindowScaleMenu"));
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (const double scale : kWindowScales) {
        const std::string text = WindowScaleText(scale);
        // The label is a rounded percentage, so 1.25 reads 125 %, while the callback receives the
        // stored text.
        actions_.push_back(AddChoiceItem(*menu_, *group, QStringLiteral("%1 %").arg(qRound(scale * 100)), this,
                                         [chosen, text] { chosen(text); }));
    }
    menu_->addSeparator();
    // Says when a choice shows; it cannot be chosen itself.
    menu_->addAction(QStringLiteral("Applies at the next start"))->setEnabled(false);
    // One item is thus checked even before setCurrentText is called.
    actions_.front()->setChecked(true);
}

void TWindowScaleMenu::setCurrentText(const std::string& text)
{
    action(WindowScaleOfText(text))->setChecked(true);
}

std::string TWindowScaleMenu::currentText() const
{
    for (std::size_t k = 0; k < actions_.size(); ++k)
        if (actions_[k]->isChecked())
            return WindowScaleText(kWindowScales[k]);
    return WindowScaleText(kWindowScales.front());
}

QAction* TWindowScaleMenu::action(double scale) const { return ItemOf(kWindowScales, actions_, scale); }

} // namespace pellucon
