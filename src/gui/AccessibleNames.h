#pragma once
// What a screen reader says for each control of the window: its accessible
// name, in the window's own words ("Title", "Change title", "Folders"), and a
// description where its tooltip says more. One table, applied once the
// layout is made.

#include <QString>

#include <vector>

class QWidget;

namespace pellucon {

struct TAccessibleName {
    QString control;      // object name
    QString name;
    QString description;  // empty: the control's tooltip, where it has one
};

// Every control that shows no caption of its own that names it; a captioned
// check box, radio item or button is named by its caption, a label by its
// text, a field by its label (its buddy).
const std::vector<TAccessibleName>& AccessibleNames();

// Names and describes the window's controls by the table.
void SetAccessibleNames(QWidget& form);

} // namespace pellucon
