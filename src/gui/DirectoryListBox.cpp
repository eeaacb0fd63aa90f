/*
 * Shows one folder as a tree: the chain of its ancestors from "/" with its sub-folders under the
 * last link. Entering an item, choosing a drive and setting a folder all lead to setDirectory,
 * which reads the sub-folders, moves the linked file list and then stores the folder and rebuilds
 * the tree through Show. Items carry their raw path and raw name as bytes beside the shown text,
 * so moving about and changing the code page work from the bytes and not from the label.
 */
#include "gui/DirectoryListBox.h"

#include "browse/FolderEntries.h"
#include "gui/ControlText.h"
#include "gui/DriveComboBox.h"
#include "gui/ErrorBox.h"
#include "gui/FileListBox.h"
#include "text/NameDisplay.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>

namespace pellucon {

namespace {
constexpr int kRawPathRole = Qt::UserRole;
constexpr int kRawNameRole = Qt::UserRole + 1;

std::string RawName(const QTreeWidgetItem* item) { return item->data(0, kRawNameRole).toByteArray().toStdString(); }

void ShowAgain(QTreeWidgetItem* item, TCodePage page)
{
    item->setText(0, ToQString(ShownName(RawName(item), page)));
    for (int k = 0; k < item->childCount(); ++k)
        ShowAgain(item->child(k), page);
}
} // namespace

QTreeWidgetItem* TDirectoryListBox::MakeItem(const std::string& path, const std::string& shownName,
                                             const QIcon& icon) const
{
    auto* item = new QTreeWidgetItem(QStringList(ToQString(ShownName(shownName, page_))));
    item->setIcon(0, icon);
    item->setData(0, kRawPathRole, QByteArray(path.data(), static_cast<qsizetype>(path.size())));
    item->setData(0, kRawNameRole, QByteArray(shownName.data(), static_cast<qsizetype>(shownName.size())));
    return item;
}

void TDirectoryListBox::setCodePage(TCodePage page)
{
    if (page == page_)
        return;
    page_ = page;
    for (int k = 0; k < topLevelItemCount(); ++k)
        ShowAgain(topLevelItem(k), page_);
}

TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setIndentation(8);
    setUniformRowHeights(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { EnterItem(item); });
}

void TDirectoryListBox::EnterItem(QTreeWidgetItem* item)
{
    try {
        // pathAt hands over a copy of the path, which has to outlive the item: Show clears the
        // tree, and the item with it, during this call. A failure is caught here because an
        // exception must not pass through Qt's signal delivery.
        setDirectory(pathAt(item));
    } catch (const std::exception& error) {
        ShowErrorBox(error);
    }
}

std::string TDirectoryListBox::pathAt(const QTreeWidgetItem* item) const
{
    return item ? item->data(0, kRawPathRole).toByteArray().toStdString() : std::string();
}

void TDirectoryListBox::setDirectory(const std::string& folder)
{
    if (folder == directory_)
        return;
    // Both reads come before directory_ or the tree changes, so a throw here or in the file list
    // leaves them as they were.
    const auto subFolders = ListSubFolders(folder);
    if (fileList_)
        fileList_->setDirectory(folder);
    // The folder being left is kept under its drive for setDrive. With "/media/usb" as a mount
    // point, leaving "/media/usb/music" stores it there, and choosing that drive again goes back
    // to it.
    if (!directory_.empty())
        lastFolderOfDrive_[DriveRootOf(directory_)] = directory_;
    directory_ = folder;
    Show(folder, subFolders);
    emit changed();
}

void TDirectoryListBox::Reread()
{
    if (directory_.empty())
        return;
    // The argument is read before Show clears the tree, so a throw keeps the old entries.
    Show(directory_, ListSubFolders(directory_));
}

void TDirectoryListBox::setDrive(const std::string& driveRoot)
{
    if (!directory_.empty() && DriveRootOf(directory_) == driveRoot)
        return;
    const auto last = lastFolderOfDrive_.find(driveRoot);
    setDirectory(last != lastFolderOfDrive_.end() ? last->second : driveRoot);
}

void TDirectoryListBox::Show(const std::string& folder, const std::vector<std::string>& subFolders)
{
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    clear();

    // The chain "/" > "home" > "user", each ancestor one level deeper.
    QTreeWidgetItem* parent = MakeItem("/", "/", openIcon);
    addTopLevelItem(parent);
    // For "/home/user", start 1 finds the slash at 5 and gives path "/home", name "home"; start 6
    // finds none, so end is 10 and gives "/home/user", "user"; start 11 ends the loop. For "/" the
    // loop does not run.
    size_t start = 1;
    while (start < folder.size()) {
        size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        auto* child = MakeItem(folder.substr(0, end), folder.substr(start, end - start), openIcon);
        parent->addChild(child);
        parent = child;
        start = end + 1;
    }
    for (const std::string& name : subFolders)
        parent->addChild(MakeItem(JoinPath(folder, name), name, closedIcon));
    // The constructor turned off opening and closing by the user, so whatever is to be seen has to
    // be expanded here.
    expandAll();
    setCurrentItem(parent);
    scrollToItem(parent);
}

} // namespace pellucon
