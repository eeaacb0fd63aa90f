/*
 * Builds the list of control names once, then resolves it against a form into a flat chain of
 * widgets and links each neighbouring pair. A radio group enters the chain as its separate
 * buttons, whose focus policies are kept in step with the selection, so Tab stops at one of them.
 */
#include "gui/TabOrder.h"

#include "gui/RadioGroup.h"

#include <QWidget>

#include <utility>
#include <vector>

namespace pellucon {

namespace {

QStringList MakeOrder()
{
    QStringList order = {"DirectoryListBox1", "DriveComboBox1", "FileListBox1", "Button3",
                         "Edit1", "Change1", "Edit2", "Change2", "Edit3", "Change3", "Edit4", "Change4",
                         "RichEdit1", "Change5", "Permission", "Edit5", "Change6", "Edit8", "Rename",
                         "flname", "decyr", "Save"};
    // The header row, then the song row: fragment, field, ... fragment.
    for (const auto& [fragment, field] : {std::pair{"title", "tchoice"}, std::pair{"song", "schoice"}}) {
        for (int i = 1; i <= 8; ++i) {
            order << QStringLiteral("%1%2").arg(QLatin1String(fragment)).arg(i);
            // Eight fragments have seven fields between them: title1, tchoice1, title2 and so on
            // to tchoice7, title8.
            if (i < 8)
                order << QStringLiteral("%1%2").arg(QLatin1String(field)).arg(i);
        }
    }
    order << "Mask" << "Format" << "headers" << "Sort" << "Fullname"
          << "Button1" << "Button2" << "Scan" << "Play" << "Pause" << "Stop" << "Edit6";
    return order;
}

// Only the selected item takes focus from Tab; a click focuses any.
void KeepTabOnSelection(TRadioGroup& group)
{
    // With no item selected, every item accepts Tab, or the group could not be reached by
    // keyboard. With item 1 of 3 selected, items 0 and 2 take focus by click only.
    auto follow = [&group] {
        for (int i = 0; i < group.count(); ++i)
            group.item(i)->setFocusPolicy(group.itemIndex() < 0 || i == group.itemIndex() ? Qt::StrongFocus
                                                                                          : Qt::ClickFocus);
    };
    for (int i = 0; i < group.count(); ++i)
        QObject::connect(group.item(i), &QAbstractButton::toggled, &group, follow);
    // Sets the policies for the present selection, since no toggle has been reported yet.
    follow();
}

} // namespace

const QStringList& TabOrderNames()
{
    static const QStringList order = MakeOrder();
    return order;
}

void SetTabOrder(QWidget& form)
{
    std::vector<QWidget*> chain;
    for (const QString& name : TabOrderNames()) {
        QWidget* control = form.findChild<QWidget*>(name);
        // The cast gives null for a null control, so a name the form does not have passes both
        // branches and is left out of the chain.
        if (auto* group = qobject_cast<TRadioGroup*>(control)) {
            KeepTabOnSelection(*group);
            for (int i = 0; i < group->count(); ++i)
                chain.push_back(group->item(i));
        } else if (control) {
            chain.push_back(control);
        }
    }
    // Each call places a widget right after its predecessor, so the pairs must run from front to
    // back. A chain of fewer than two widgets links nothing.
    for (std::size_t k = 1; k < chain.size(); ++k)
        QWidget::setTabOrder(chain[k - 1], chain[k]);
}

} // namespace pellucon
