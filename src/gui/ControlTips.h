#pragma once
// The window's tooltips: what each control does, and for the template boxes,
// which are narrower than their texts, the whole text they hold.

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace pellucon {

// Gives every control of the window its tooltip, found by object name.
void SetControlTips(QWidget& form);

// The tooltip of a control by object name, as plain text; empty for one
// without (the template boxes, whose tooltips follow their texts).
QString ControlTip(const QString& objectName);

// The tooltip of a template box follows its text: what the box is for, then
// the whole text, shown as typed (an HTML fragment is not rendered).
void FollowTemplateText(QLineEdit* edit, const QString& what);
void FollowTemplateText(QComboBox* box, const QString& what);

// A tooltip that shows a plain text as it stands below a short caption.
QString PlainTextTip(const QString& what, const QString& text);

} // namespace pellucon
