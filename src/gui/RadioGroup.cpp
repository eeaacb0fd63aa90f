/*
 * Builds a column of radio buttons whose ids in an exclusive button group are their item indexes,
 * so the group's checked id serves as the selected index.
 */
#include "gui/RadioGroup.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace pellucon {

TRadioGroup::TRadioGroup(const QStringList& items, QWidget* parent)
    : QGroupBox(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 4, 4);
    layout->setSpacing(0);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        group_.addButton(button, i);
        layout->addWidget(button);
        items_.push_back(button);
    }
    // Moving the selection toggles two buttons, the old one off and the new one on; counting only
    // the latter gives one click per change.
    connect(&group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            emit clicked();
    });
}

void TRadioGroup::setItemIndex(int index)
{
    // With 3 items, 7 becomes 2; with none, 0 becomes -1 and the comparison below returns.
    if (index >= count())
        index = count() - 1;
    if (index < -1)
        index = -1;
    if (index == itemIndex())
        return;
    if (index >= 0) {
        items_[static_cast<size_t>(index)]->setChecked(true);
        return;
    }
    const QSignalBlocker blockGroup(&group_);
    QAbstractButton* checked = group_.checkedButton();
    const QSignalBlocker blockButton(checked);
    // An exclusive group refuses to uncheck its checked button, so the rule is lifted for that one
    // call.
    group_.setExclusive(false);
    checked->setChecked(false);
    group_.setExclusive(true);
}

} // namespace pellucon
