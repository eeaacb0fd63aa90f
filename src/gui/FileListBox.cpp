#include "gui/FileListBox.h"

#include "browse/FolderEntries.h"
#include "gui/ControlText.h"
#include "text/NameDisplay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace pellucon {

namespace {
constexpr int kRawNameRole = Qt::UserRole;
}

TFileListBox::TFileListBox(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemSelectionChanged, this, &TFileListBox::changed);
    // A keyboard move selects before it moves the focus: report the focus too,
    // so that the last report sees the entry that is now current.
    connect(this, &QListWidget::currentItemChanged, this, &TFileListBox::changed);
    connect(this, &QListWidget::itemClicked, this, [this] { emit changed(); });
}

void TFileListBox::setDirectory(const std::string& folder)
{
    if (folder == directory_)
        return;
    if (!filled_) {
        directory_ = folder;
        return;
    }
    auto names = ListMatchingFiles(folder, mask_);
    directory_ = folder;
    Fill(names);
}

void TFileListBox::setMask(const std::string& mask)
{
    if (mask == mask_)
        return;
    mask_ = mask;
    if (filled_)
        Reread();
}

void TFileListBox::Reread()
{
    Fill(ListMatchingFiles(directory_, mask_));
}

void TFileListBox::Fill(const std::vector<std::string>& names)
{
    {
        // One change for the whole re-read, not one per removed selection.
        const QSignalBlocker blocker(this);
        clear();
        for (const std::string& name : names) {
            auto* item = new QListWidgetItem(ToQString(ShownName(name, page_)));
            item->setData(kRawNameRole, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
            addItem(item);
        }
        setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        filled_ = true;
    }
    emit changed();
}

void TFileListBox::setCodePage(TCodePage page)
{
    if (page == page_)
        return;
    page_ = page;
    for (int row = 0; row < count(); ++row)
        item(row)->setText(ToQString(ShownName(nameAt(row), page_)));
}

void TFileListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClick();
}

void TFileListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit doubleClick();
        return;
    }
    QListWidget::keyPressEvent(event);
}

std::string TFileListBox::nameAt(int row) const
{
    const QListWidgetItem* entry = item(row);
    if (!entry)
        return {};
    return entry->data(kRawNameRole).toByteArray().toStdString();
}

std::string TFileListBox::fileName() const
{
    const QListWidgetItem* focused = currentItem();
    if (!focused || !focused->isSelected())
        return {};
    return JoinPath(directory_, focused->data(kRawNameRole).toByteArray().toStdString());
}

std::vector<std::string> TFileListBox::selectedNames() const
{
    std::vector<std::string> names;
    for (int row = 0; row < count(); ++row)
        if (item(row)->isSelected())
            names.push_back(nameAt(row));
    return names;
}

} // namespace pellucon
