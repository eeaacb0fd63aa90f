#pragma once
// A radio group: a frame with items of which at most one is selected. Its
// click is reported when an item becomes selected, by the user or the program;
// clearing the selection reports nothing.

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>

#include <vector>

namespace pellucon {

class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    TRadioGroup(const QStringList& items, QWidget* parent = nullptr);

    int count() const { return static_cast<int>(items_.size()); }
    // -1 when no item is selected.
    int itemIndex() const { return group_.checkedId(); }
    // Clamped: past the last item selects the last, below -1 counts as -1,
    // -1 clears the selection.
    void setItemIndex(int index);
    QRadioButton* item(int index) const { return items_.at(static_cast<size_t>(index)); }

signals:
    void clicked();

private:
    QButtonGroup group_;
    std::vector<QRadioButton*> items_;
};

} // namespace pellucon
