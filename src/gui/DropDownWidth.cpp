#include "gui/DropDownWidth.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace pellucon {

void WidenDropDown(QComboBox* box)
{
    QAbstractItemView* view = box->view();
    view->setFont(box->font());
    // The item's own width as the list draws it (text and the delegate's
    // margins), the list's frame, and a scroll bar when not every item shows.
    int width = view->sizeHintForColumn(0) + 2 * view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, view);
    if (box->count() > box->maxVisibleItems())
        width += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(std::max(width, box->width()));
    view->setTextElideMode(Qt::ElideNone);
}

} // namespace pellucon
