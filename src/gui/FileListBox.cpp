/*
 * Lists the files of one folder that match a mask and reports selection changes, clicks and
 * re-reads. Setting the folder or mask only stores it until the first Reread; from then on a new
 * value reads the folder at once. Fill replaces all entries and reports one change, while Refresh
 * first tries Merge, which edits single entries, and otherwise refills the list and restores
 * selection, current entry and scroll position by raw name. Each item keeps its raw name as data,
 * since the shown text may differ from it.
 */
#include "gui/FileListBox.h"

#include "browse/FolderEntries.h"
#include "gui/ControlText.h"
#include "text/NameDisplay.h"

#include <QItemSelection>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>

#include <unordered_set>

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
    // A click on the entry that is already selected and current changes neither, so it needs a
    // report of its own. One user action can therefore emit changed more than once.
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
    // Read before directory_ is set: a throw leaves the old folder and its entries together.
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

QListWidgetItem* TFileListBox::MakeItem(const std::string& name) const
{
    auto* item = new QListWidgetItem(ToQString(ShownName(name, page_)));
    item->setData(kRawNameRole, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
    return item;
}

void TFileListBox::Fill(const std::vector<std::string>& names)
{
    {
        // One change for the whole re-read, not one per removed selection.
        const QSignalBlocker blocker(this);
        clear();
        for (const std::string& name : names)
            addItem(MakeItem(name));
        // No entry is current after a fill, so fileName() is empty until one is chosen.
        setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        filled_ = true;
    }
    // Emitted after the blocker's scope has ended; inside it the signal would be swallowed.
    emit changed();
}

bool TFileListBox::Merge(const std::vector<std::string>& names, bool& lostSelection)
{
    // Each entry taken out or put in moves those behind it: for a few
    // changes that is cheap, for many a fresh fill is.
    const std::unordered_set<std::string> wanted(names.begin(), names.end());
    std::vector<int> gone;
    for (int row = 0; row < count(); ++row)
        if (!wanted.count(nameAt(row)))
            gone.push_back(row);
    const size_t kept = static_cast<size_t>(count()) - gone.size();
    // With 1000 entries of which 10 are gone and 1005 names wanted, 990 are kept, so the changes
    // are 10 + 15 = 25.
    const size_t changes = gone.size() + (names.size() - kept);
    constexpr size_t kFewChanges = 64;
    // Up to 64 changes are always merged; beyond that, up to a sixteenth of the new list. For 2000
    // names the limit is 125, so 126 changes mean a fresh fill.
    if (changes > kFewChanges && changes * 16 > names.size())
        return false;

    // Noted before anything is taken out, because Qt makes a neighbour current when the current
    // row goes.
    const QListWidgetItem* current = currentItem();
    // From the last row to the first, so that the row numbers still to come stay right.
    for (auto row = gone.rbegin(); row != gone.rend(); ++row) {
        QListWidgetItem* entry = takeItem(*row);
        if (entry->isSelected() || entry == current)
            lostSelection = true;
        delete entry;
    }
    // What is left is in the order of `names`, which holds all of it: each
    // name the list does not have at its place is new.
    for (size_t i = 0; i < names.size(); ++i) {
        const int row = static_cast<int>(i);
        // With "a", "c" in the list and "a", "b", "c" wanted, row 1 holds "c", so "b" goes in
        // there and "c" moves to row 2, where it matches. Past the last row the name is appended.
        if (row < count() && nameAt(row) == names[i])
            continue;
        insertItem(row, MakeItem(names[i]));
    }
    return true;
}

void TFileListBox::Refresh()
{
    if (!filled_)
        return;  // the first read is still to come
    const std::vector<std::string> names = ListMatchingFiles(directory_, mask_);
    bool lostSelection = false;
    {
        // This silences the widget's own signals; its model still signals, so the view stays up to
        // date.
        const QSignalBlocker blocker(this);
        if (!Merge(names, lostSelection)) {
            // Selection, current name and scroll position have to be taken before clear() destroys
            // the items.
            const std::vector<std::string> selected = selectedNames();
            const std::string current = currentItem() ? nameAt(currentRow()) : std::string();
            const int scrolled = verticalScrollBar()->value();
            const std::unordered_set<std::string> wasSelected(selected.begin(), selected.end());
            clear();
            for (const std::string& name : names)
                addItem(MakeItem(name));
            QItemSelection selection;
            int currentAt = -1;
            size_t stillSelected = 0;
            for (int row = 0; row < count(); ++row) {
                const std::string name = nameAt(row);
                if (wasSelected.count(name)) {
                    selection.select(model()->index(row, 0), model()->index(row, 0));
                    ++stillSelected;
                }
                if (!current.empty() && name == current)
                    currentAt = row;
            }
            // The current entry is set without touching the selection, which then follows in one
            // step for all rows.
            if (currentAt >= 0)
                selectionModel()->setCurrentIndex(model()->index(currentAt, 0), QItemSelectionModel::NoUpdate);
            selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
            // Comes last, since setting the current entry may scroll the list.
            verticalScrollBar()->setValue(scrolled);
            // If three entries were selected and one file is gone, 2 differs from 3 and the change
            // is reported; a vanished current entry counts as well.
            lostSelection = stillSelected != selected.size() || (!current.empty() && currentAt < 0);
        }
    }
    if (lostSelection)
        emit changed();
}

bool TFileListBox::Select(const std::string& name)
{
    for (int row = 0; row < count(); ++row) {
        if (nameAt(row) == name) {
            setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
            scrollToItem(item(row));
            return true;
        }
    }
    return false;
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
        // Enter is not passed to the base class, whose own activation of the entry would otherwise
        // run as well.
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
    // The focused entry can be unselected, for example after Ctrl+click on a selected one; then
    // there is no current file, even if other entries are still selected.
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
