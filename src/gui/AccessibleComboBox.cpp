/*
 * Gives Qt an accessible interface for the program's own combo boxes. Once the installer has
 * registered the factory, Qt calls it with a class name and an object, and the factory answers
 * with the reader below or with null, which leaves the object to Qt's other readers. The reader
 * takes its texts from the live box at each request and keeps no copy.
 */
#include "gui/AccessibleComboBox.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

namespace pellucon {

namespace {

class TAccessibleComboBox : public QAccessibleWidget {
public:
    explicit TAccessibleComboBox(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            // A box without an accessible name falls back to its current text, so the name is
            // empty only when both are.
            return box()->accessibleName().isEmpty() ? box()->currentText() : box()->accessibleName();
        case QAccessible::Value:
            // lineEdit() is null for a box that is not editable, so isEditable() has to be asked
            // first.
            return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.editable = box()->isEditable();
        return s;
    }

    // The drop-down list opens as with Alt+Down.
    QStringList actionNames() const override { return QStringList(showMenuAction()) << QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* ComboBoxFactory(const QString& className, QObject* object)
{
    auto* box = qobject_cast<QComboBox*>(object);
    // Qt asks again for each base class of the object. Only the call naming the object's own class
    // is answered, so a plain QComboBox keeps Qt's reader.
    if (!box || !className.startsWith(QLatin1String("pellucon::")) ||
        className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    return new TAccessibleComboBox(box);
}

} // namespace

void InstallAccessibleComboBoxes()
{
    // The static's initialiser runs on the first call only; later calls install nothing.
    static const bool installed = [] {
        QAccessible::installFactory(ComboBoxFactory);
        return true;
    }();
    static_cast<void>(installed);
}

} // namespace pellucon
