#include "gui/DriveComboBox.h"

#include <QSignalBlocker>
#include <QStorageInfo>

#include <algorithm>
#include <set>

namespace pellucon {

namespace {

bool IsPseudoFileSystem(const QByteArray& type)
{
    static const std::set<QByteArray> pseudo = {
        "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "mqueue", "debugfs",
        "tracefs", "securityfs", "pstore", "bpf", "configfs", "fusectl", "hugetlbfs",
        "autofs", "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "ramfs", "squashfs",
        "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal", "overlay-lower",
    };
    return pseudo.count(type) != 0;
}

// System folders that hold mounts of the system's own, not the user's.
bool IsSystemMountPoint(const std::string& root)
{
    for (const char* prefix : {"/proc", "/sys", "/dev", "/run", "/boot/efi", "/snap", "/var/lib"}) {
        const std::string p = prefix;
        if (root == p || root.compare(0, p.size() + 1, p + "/") == 0) {
            // Removable media are mounted below /run/media.
            return root.compare(0, 11, "/run/media/") != 0;
        }
    }
    return false;
}

bool Contains(const std::string& root, const std::string& folder)
{
    if (root == "/")
        return !folder.empty() && folder[0] == '/';
    return folder == root || (folder.size() > root.size() && folder.compare(0, root.size(), root) == 0
                              && folder[root.size()] == '/');
}

std::string RootOf(const QStorageInfo& volume)
{
    return volume.rootPath().toStdString();
}

} // namespace

std::vector<TDrive> MountedDrives()
{
    std::vector<TDrive> drives;
    std::set<std::string> seen;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const std::string root = RootOf(volume);
        if (!volume.isValid() || root.empty() || seen.count(root))
            continue;
        if (root != "/" && (IsPseudoFileSystem(volume.fileSystemType()) || IsSystemMountPoint(root)))
            continue;
        seen.insert(root);
        QString label = volume.rootPath();
        const QString name = volume.name();
        if (!name.isEmpty() && name != label)
            label += QStringLiteral(" [") + name + QStringLiteral("]");
        drives.push_back({root, label});
    }
    std::sort(drives.begin(), drives.end(), [](const TDrive& a, const TDrive& b) { return a.root < b.root; });
    return drives;
}

std::string DriveRootOf(const std::string& folder)
{
    std::string best = "/";
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const std::string root = RootOf(volume);
        if (root.size() > best.size() && Contains(root, folder))
            best = root;
    }
    return best;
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
    const std::string selected = drive();
    const QSignalBlocker blocker(this);
    clear();
    for (const TDrive& d : MountedDrives())
        AddDrive(d);
    if (!selected.empty()) {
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
