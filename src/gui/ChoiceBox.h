#pragma once
// A field choice of the template rows: an editable drop-down box. A class of
// its own so that a screen reader hears its name (see AccessibleComboBox.h).

#include <QComboBox>

namespace pellucon {

class TChoiceBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
};

} // namespace pellucon
