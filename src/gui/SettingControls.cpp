#include "gui/SettingControls.h"

#include "gui/ControlText.h"
#include "gui/RadioGroup.h"
#include "gui/WindowScaleMenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <stdexcept>

namespace pellucon {

namespace {

// The value's control, of the type its kind needs. A window without it is a
// fault of the program, not of the user's settings.
template <class Control>
Control* Find(const QWidget& window, const SettingDef& def)
{
    Control* control = window.findChild<Control*>(QString::fromLatin1(def.control));
    if (!control)
        throw std::logic_error(std::string("the window has no control ") + def.control + " for " + def.name);
    return control;
}

// A text value is shown in an edit field (a fragment, the player), in the
// edit line of a choice box (a field choice) or, for the window scale, by the
// checked item of its menu.
QComboBox* ChoiceBoxOf(const QWidget& window, const SettingDef& def)
{
    return window.findChild<QComboBox*>(QString::fromLatin1(def.control));
}

void SetText(QComboBox* box, const std::string& text)
{
    const QString value = ToQString(text);
    if (box->currentText() != value) {
        box->setEditText(value);
        box->lineEdit()->setCursorPosition(0);
    }
}

} // namespace

void ApplySettingControl(QWidget& window, const SettingDef& def, const SettingValue& value)
{
    switch (def.kind) {
    case SettingKind::Boolean:
        Find<QCheckBox>(window, def)->setChecked(std::get<bool>(value));
        return;
    case SettingKind::Integer:
        Find<TRadioGroup>(window, def)->setItemIndex(std::get<int32_t>(value));
        return;
    case SettingKind::String:
        if (auto* menu = window.findChild<TWindowScaleMenu*>(QString::fromLatin1(def.control)))
            menu->setCurrentText(std::get<std::string>(value));
        else if (QComboBox* box = ChoiceBoxOf(window, def))
            SetText(box, std::get<std::string>(value));
        else
            SetText(Find<QLineEdit>(window, def), std::get<std::string>(value));
        return;
    }
}

StoredSettings CaptureSettingControls(const QWidget& window)
{
    StoredSettings values;
    for (const SettingDef& def : SettingDefs()) {
        switch (def.kind) {
        case SettingKind::Boolean:
            def.Set(values, Find<QCheckBox>(window, def)->isChecked());
            break;
        case SettingKind::Integer:
            def.Set(values, static_cast<int32_t>(Find<TRadioGroup>(window, def)->itemIndex()));
            break;
        case SettingKind::String:
            if (const auto* menu = window.findChild<const TWindowScaleMenu*>(QString::fromLatin1(def.control)))
                def.Set(values, menu->currentText());
            else if (const QComboBox* box = ChoiceBoxOf(window, def))
                def.Set(values, box->currentText().toStdString());
            else
                def.Set(values, Text(Find<QLineEdit>(window, def)));
            break;
        }
    }
    return values;
}

} // namespace pellucon
