/*
 * Fills a combo box with the mounted file systems and signals when another one is selected. Qt's
 * volumes become TMount records, DrivesToShow picks and labels the ones to list, and each root
 * path is stored as item data, by which a drive is found again whatever its label says. Refresh
 * refills the box with its signals blocked.
 */
#include "gui/DriveComboBox.h"

#include "browse/MountRules.h"

#include <QSignalBlocker>
#include <QStorageInfo>

namespace pellucon {

namespace {

// The mounted file systems as the rules see them.
std::vector<TMount> Mounts()
{
    std::vector<TMount> mounts;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        mounts.push_back({volume.rootPath().toStdString(), volume.fileSystemType().toStdString(),
                          volume.name().toStdString(), volume.isValid()});
    return mounts;
}

} // namespace

std::vector<TDrive> MountedDrives()
{
    std::vector<TDrive> drives;
    for (const TDriveEntry& entry : DrivesToShow(Mounts()))
        drives.push_back({entry.root, QString::fromStdString(entry.label)});
    return drives;
}

std::string DriveRootOf(const std::string& folder)
{
    return DriveRootOf(Mounts(), folder);
}

TDriveComboBox::TDriveComboBox(QWidget* parent)
    : QComboBox(parent)
{
    Refresh();
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit changed(); });
}

void TDriveComboBox::AddDrive(const TDrive& drive)
{
    addItem(drive.label, QByteArray::fromStdString(drive.root));
}

void TDriveComboBox::Refresh()
{
    // Taken before clear(), which drops the selection together with the items.
    const std::string selected = drive();
    const QSignalBlocker blocker(this);
    clear();
    for (const TDrive& d : MountedDrives())
        AddDrive(d);
    if (!selected.empty()) {
        // A selected drive that is no longer listed is put back at the end with its path as label.
        // Without this the refill would move the selection to another drive, and no signal would
        // tell.
        if (IndexOf(selected) < 0)
            AddDrive({selected, QString::fromStdString(selected)});
        setCurrentIndex(IndexOf(selected));
    }
}

void TDriveComboBox::showPopup()
{
    // Media may have come or gone since the box was filled.
    Refresh();
    QComboBox::showPopup();
}

int TDriveComboBox::IndexOf(const std::string& root) const
{
    return findData(QByteArray::fromStdString(root));
}

std::string TDriveComboBox::drive() const
{
    // An empty box, or one with nothing selected, has index -1 and gives an empty string.
    return currentIndex() < 0 ? std::string() : currentData().toByteArray().toStdString();
}

void TDriveComboBox::setDrive(const std::string& root)
{
    if (IndexOf(root) < 0) {
        const QSignalBlocker blocker(this);
        AddDrive({root, QString::fromStdString(root)});
    }
    setCurrentIndex(IndexOf(root));
}

} // namespace pellucon
