// What a screen reader and a keyboard meet in the window: every control named
// once in the window's own words, labels that lead to their fields, Tab in
// reading order, and disabled texts that stay readable.

#include "WindowFixture.h"

#include "gui/RadioGroup.h"
#include "gui/TabOrder.h"

#include <QAccessible>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>

#include <cmath>

using namespace pellucon;
using namespace pellucon::test;

namespace {

// The window's controls: its own children and the items of its radio
// groups (its menus are windows of their own).
QList<QWidget*> Controls(const QWidget& form)
{
    QList<QWidget*> controls;
    for (QWidget* widget : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget->isWindow())
            continue;
        controls << widget;
        // FindDirectChildrenOnly stops at the group, whose items are its own children, so they are
        // added by hand. The group itself stays in the list before its items and needs a name as
        // well.
        if (auto* group = qobject_cast<TRadioGroup*>(widget))
            for (int i = 0; i < group->count(); ++i)
                controls << group->item(i);
    }
    return controls;
}

QString Accessible(QWidget* widget, QAccessible::Text text)
{
    // Without an accessible interface the result is an empty string, which the name and
    // description checks report as a failure.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(text) : QString();
}

QString Who(const QWidget* widget)
{
    // For failure messages: the object name where there is one, else the class and the button's
    // text, which is enough to tell one radio item from another.
    return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) + " \"" +
                                                qobject_cast<const QAbstractButton*>(widget)->text() + "\""
                                          : widget->objectName();
}

// The table's enabled controls in Tab order, a radio group standing for the
// item that holds its selection (Tab enters a group there, the arrows move
// in it).
QList<QWidget*> TabStops(const QWidget& form)
{
    // Reads which controls are enabled and visible at the moment of the call, so the form must be
    // shown and its settings made first. A later change to them makes the list stale.
    QList<QWidget*> stops;
    for (const QString& name : TabOrderNames()) {
        QWidget* control = form.findChild<QWidget*>(name);
        // An itemIndex() below zero, when nothing is selected, is raised to 0, so the group's
        // first item stands for it. With item 2 selected, item 2 does.
        if (auto* group = qobject_cast<TRadioGroup*>(control))
            control = group->item(std::max(0, group->itemIndex()));
        // A name that finds no widget gives a null control and is passed over here.
        if (control && control->isEnabled() && control->isVisible())
            stops << control;
    }
    return stops;
}

// Relative luminance of an sRGB colour, from 0 for black to 1 for white; the three weights add up
// to 1.
double Luminance(const QColor& colour)
{
    // Undoes the sRGB gamma: a short straight line near black, a power curve above it. The weights
    // are only right for linear light.
    auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// The contrast ratio of two colours, the same in either order. It runs from 1 for equal colours to
// 21 for black and white: (1 + 0.05) / (0 + 0.05).
double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The text and the ground a disabled control is drawn with: fields and
// buttons paint their own ground, captions stand on the window's.
std::pair<QColor, QColor> DisabledColours(const QWidget* widget)
{
    // Each colour is asked for in the Disabled group by name, so the answer does not hang on the
    // state the widget is in.
    const QPalette& p = widget->palette();
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget))
        return {p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Disabled, QPalette::Base)};
    if (qobject_cast<const QPushButton*>(widget))
        return {p.color(QPalette::Disabled, QPalette::ButtonText), p.color(QPalette::Disabled, QPalette::Button)};
    // A caption's ground comes from its parent's palette, so the widget must have a parent. For a
    // radio item that is the group.
    return {p.color(QPalette::Disabled, QPalette::WindowText),
            widget->parentWidget()->palette().color(QPalette::Disabled, QPalette::Window)};
}

void Activate(QWidget& form)
{
    // Focus and shortcuts work only in the active window, and activation is a request the window
    // system answers later, hence the wait.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

} // namespace

// Each test makes its own WindowPlace and window, so no test sees a setting another one changed.
// The slots ending in _data supply the rows for the slot of the same name without that ending.
class AccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlHasANameOfItsOwn();
    void namesInTheWindowsWords_data();
    void namesInTheWindowsWords();
    void labelsLeadToTheirFields_data();
    void labelsLeadToTheirFields();
    void everyControlThatTakesFocusIsInTheTabOrder();
    void tabVisitsTheEnabledControlsInReadingOrder_data();
    void tabVisitsTheEnabledControlsInReadingOrder();
    void disabledTextsKeepTheirContrast();
};

// Keeps a map from each name to the control that bore it first. The first name met again fails the
// test, with both owners in the message.
void AccessibilityTest::everyControlHasANameOfItsOwn()
{
    // Declared before the form, so it is destroyed after it and is there for as long as the window
    // lives.
    WindowPlace place;
    auto form = StartWindow();
    QMap<QString, QString> owners;
    for (QWidget* control : Controls(*form)) {
        // A field's label says the field's name; the reader takes it as that.
        if (auto* label = qobject_cast<QLabel*>(control); label && label->buddy())
            continue;
        const QString name = Accessible(control, QAccessible::Name);
        // A name of blanks alone counts as none. The duplicate check below compares names
        // untrimmed.
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(Who(control)));
        QVERIFY2(!owners.contains(name), qPrintable(QStringLiteral("\"%1\": %2 and %3").arg(name, owners.value(name),
                                                                                            Who(control))));
        owners.insert(name, Who(control));
    }
}

void AccessibilityTest::namesInTheWindowsWords_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    const std::pair<const char*, const char*> rows[] = {
        {"Edit1", "Title"}, {"Edit2", "Author"}, {"Edit3", "Album"}, {"Edit4", "Copyright"},
        {"RichEdit1", "Comment"}, {"Edit5", "VQF file name"}, {"Edit8", "Proposed file name"},
        {"Change1", "Change title"}, {"Change4", "Change copyright"}, {"Change6", "Change VQF file name"},
        {"flname", "Compose file name of artist and song name"}, {"title1", "Header fragment 1"},
        {"tchoice7", "Header field 7"}, {"song8", "Song fragment 8"}, {"schoice3", "Song field 3"},
        {"DirectoryListBox1", "Folders"}, {"FileListBox1", "Files"}, {"DriveComboBox1", "Drive"},
        {"Edit6", "Player"}, {"Permission", "Permission to save"}, {"Scan", "Generate!"},
    };
    // The control's object name doubles as the row's name, so a failure tells which control it
    // was.
    for (const auto& [control, name] : rows)
        QTest::newRow(control) << QString::fromLatin1(control) << QString::fromLatin1(name);
}

void AccessibilityTest::namesInTheWindowsWords()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    WindowPlace place;
    auto form = StartWindow();
    QWidget* widget = form->findChild<QWidget*>(control);
    QVERIFY(widget);
    // An exact match: an ampersand or a colon carried over from a caption would fail here.
    QCOMPARE(Accessible(widget, QAccessible::Name), name);
    // The description is plain words: the tooltip where it says more, never
    // the markup a template box's tooltip is made of.
    const QString description = Accessible(widget, QAccessible::Description);
    // An empty description fails as well, so a control added to the table needs both a name and a
    // description that differs from it.
    QVERIFY2(!description.isEmpty() && description != name && !description.contains(QLatin1Char('<')),
             qPrintable(description));
}

void AccessibilityTest::labelsLeadToTheirFields_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("field");
    // The letter pressed with Alt. It need not be the caption's first: Title is reached by Alt+L.
    QTest::addColumn<int>("key");
    QTest::newRow("Title") << "Label2" << "Edit1" << int(Qt::Key_L);
    QTest::newRow("Author") << "Label3" << "Edit2" << int(Qt::Key_A);
    QTest::newRow("Album") << "Label4" << "Edit3" << int(Qt::Key_U);
    QTest::newRow("Copyright") << "Label5" << "Edit4" << int(Qt::Key_O);
    QTest::newRow("Comment") << "Label6" << "RichEdit1" << int(Qt::Key_E);
    QTest::newRow("Compose file name") << "Label8" << "flname" << int(Qt::Key_N);
    QTest::newRow("Player") << "Label11" << "Edit6" << int(Qt::Key_Y);
}

void AccessibilityTest::labelsLeadToTheirFields()
{
    // Each row starts a fresh window, checks that no mnemonic is given twice, then that the label
    // has the field as its buddy, and last that Alt with the letter really moves the focus there.
    QFETCH(QString, label);
    QFETCH(QString, field);
    QFETCH(int, key);
    WindowPlace place;
    auto form = StartWindow();
    Activate(*form);

    // No letter leads to two places.
    QMap<int, QString> letters;
    for (QWidget* control : Controls(*form)) {
        QString caption;
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            caption = button->text();
        else if (auto* text = qobject_cast<QLabel*>(control); text && text->buddy())
            caption = text->text();
        // Empty when the caption marks no letter. Labels without a buddy and other widgets leave
        // the caption empty and are passed over the same way.
        const QKeySequence letter = QKeySequence::mnemonic(caption);
        if (letter.isEmpty())
            continue;
        // Key and Alt modifier in one number, which serves as the map's key.
        const int code = letter[0].toCombined();
        QVERIFY2(!letters.contains(code), qPrintable(Who(control) + " and " + letters.value(code)));
        letters.insert(code, Who(control));
    }

    QWidget* target = form->findChild<QWidget*>(field);
    QCOMPARE(Control<QLabel>(*form, label.toLatin1().constData())->buddy(), target);
    auto* caption = Control<QLabel>(*form, label.toLatin1().constData());
    // Both sides are simplified, so line breaks and double blanks do not count. text() returns a
    // copy, so removing the ampersand leaves the label as it is.
    QCOMPARE(Accessible(caption, QAccessible::Name).simplified(), caption->text().remove(QLatin1Char('&')).simplified());
    // A disabled widget does not take the focus, so the key below would have nowhere to lead.
    target->setEnabled(true);  // a tag field opens with its Change box
    // Starts the focus on a control that is no row's field; otherwise the last comparison could
    // hold without the key having done anything.
    Control<QPushButton>(*form, "Button3")->setFocus();
    QTest::keyClick(form.get(), Qt::Key(key), Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), target);
}

// Goes from the widgets to the list, where the Tab test goes from the list to the widgets. A new
// control that takes Tab but is missing from TabOrderNames() is caught here.
void AccessibilityTest::everyControlThatTakesFocusIsInTheTabOrder()
{
    WindowPlace place;
    auto form = StartWindow();
    const QStringList& order = TabOrderNames();
    // A set drops repeats, so equal sizes mean that no name stands in the order twice.
    QCOMPARE(QSet<QString>(order.begin(), order.end()).size(), order.size());
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        // Passed over are widgets of other windows, those that take focus by click only or not at
        // all, and those that hand it on to a proxy. Disabled and hidden ones are still checked,
        // since they may open later.
        if (widget->window() != form.get() || !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
            continue;
        // A radio item is reached through its group.
        const QWidget* named = qobject_cast<TRadioGroup*>(widget->parentWidget()) ? widget->parentWidget() : widget;
        QVERIFY2(order.contains(named->objectName()), qPrintable(Who(widget)));
    }
}

void AccessibilityTest::tabVisitsTheEnabledControlsInReadingOrder_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("mask");
    // The columns are item indices of the two groups. The masks 2 and 0 lie on either side of item
    // 1, so the arrow key part below is tried upwards in one row and downwards in the other.
    QTest::newRow("HTML list, as started") << 0 << 2;
    QTest::newRow("text list: the template rows are passed over") << 1 << 0;
}

void AccessibilityTest::tabVisitsTheEnabledControlsInReadingOrder()
{
    QFETCH(int, format);
    QFETCH(int, mask);
    WindowPlace place;
    auto form = StartWindow();
    // The settings come before TabStops(), because they decide which controls are enabled.
    Control<TRadioGroup>(*form, "Format")->setItemIndex(format);
    Control<TRadioGroup>(*form, "Mask")->setItemIndex(mask);
    Control<QCheckBox>(*form, "Change2")->setChecked(true);  // opens the Author field
    Activate(*form);

    const QList<QWidget*> stops = TabStops(*form);
    // Checks the expected list itself before walking it: the opened Author field is in, the
    // template rows are in for the HTML list only, and Save is out.
    QVERIFY(stops.contains(Control<QLineEdit>(*form, "Edit2")));
    QCOMPARE(stops.contains(Control<QLineEdit>(*form, "title1")), format == 0);
    QVERIFY(!stops.contains(Control<QPushButton>(*form, "Save")));

    stops.front()->setFocus();
    QCOMPARE(QApplication::focusWidget(), stops.front());
    // Round the window and back to the first, then the same way back.
    for (qsizetype k = 1; k <= stops.size(); ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* expected = stops.at(k % stops.size());
        QVERIFY2(QApplication::focusWidget() == expected,
                 qPrintable(QStringLiteral("Tab %1: %2, not %3").arg(k).arg(Who(QApplication::focusWidget()),
                                                                             Who(expected))));
    }
    // The walk above ended on stop 0, so the first step back must land on the last stop and the
    // final one on stop 0 again.
    for (qsizetype k = stops.size() - 1; k >= 0; --k) {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still
        // set.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget* expected = stops.at(k);
        QVERIFY2(QApplication::focusWidget() == expected,
                 qPrintable(QStringLiteral("Shift+Tab to %1: %2").arg(Who(expected), Who(QApplication::focusWidget()))));
    }

    // Inside a group the arrow keys move the selection, and Tab follows it.
    auto* group = Control<TRadioGroup>(*form, "Mask");
    group->item(mask)->setFocus();
    // Either way the selection ends on item 1: down from 0 or up from 2.
    QTest::keyClick(group->item(mask), mask == 0 ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), group->item(1));
    QCOMPARE(group->itemIndex(), 1);
    // Leaves the group and comes back. Tab must enter at the newly selected item 1, not at the one
    // selected when the walk was made.
    QTest::keyClick(group->item(1), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), group->item(1));
}

void AccessibilityTest::disabledTextsKeepTheirContrast()
{
    WindowPlace place;
    auto form = StartWindow();
    // Disabled as started: the tag fields, Permission, Save; the text list
    // disables the template rows too.
    Control<TRadioGroup>(*form, "Format")->item(1)->click();
    // Records the classes that were really checked; without it the loop would also pass if nothing
    // were disabled.
    QSet<QString> kinds;
    for (QWidget* control : Controls(*form)) {
        if (control->isEnabled())
            continue;
        const auto [text, ground] = DisabledColours(control);
        // 4.5:1 is the usual minimum for body text. On white, the grey #767676 gives about 4.54
        // and passes, while #777777 gives about 4.48 and fails.
        QVERIFY2(Contrast(text, ground) >= 4.5, qPrintable(QStringLiteral("%1: %2 on %3, %4:1")
                                                                .arg(Who(control), text.name(), ground.name())
                                                                .arg(Contrast(text, ground), 0, 'f', 2)));
        kinds << QString::fromLatin1(control->metaObject()->className());
    }
    // The sets must be equal, so a further kind of disabled control fails too and has to be added
    // here. className() includes the namespace.
    QCOMPARE(kinds, (QSet<QString>{"QLineEdit", "pellucon::TChoiceBox", "QCheckBox", "QPushButton"}));
}

// Supplies main() with a QApplication and runs the private slots. The moc file is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
