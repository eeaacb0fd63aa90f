/*
 * Chooses which mounts to offer as drives and finds the mount that holds a folder. Both work on a
 * plain list of mounts and keep no state. DrivesToShow filters, removes repeats and sorts by root;
 * DriveRootOf searches the whole list, including mounts that DrivesToShow leaves out.
 */
#include "browse/MountRules.h"

#include <algorithm>
#include <set>

namespace pellucon {

namespace {

bool IsPseudoFileSystem(const std::string& type)
{
    static const std::set<std::string> pseudo = {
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
        // The added slash keeps the match on whole folder names: "/dev" covers "/dev/shm" but not
        // "/devel".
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
    // "/media/usb" holds "/media/usb/x" but not "/media/usb2"; the size test comes first so that
    // the index stays inside the string.
    return folder == root || (folder.size() > root.size() && folder.compare(0, root.size(), root) == 0
                              && folder[root.size()] == '/');
}

} // namespace

std::vector<TDriveEntry> DrivesToShow(const std::vector<TMount>& mounts)
{
    std::vector<TDriveEntry> drives;
    std::set<std::string> seen;
    for (const TMount& mount : mounts) {
        const std::string& root = mount.root;
        if (!mount.valid || root.empty() || seen.count(root))
            continue;
        // The root passes whatever its type, so a system running from squashfs still shows "/".
        if (root != "/" && (IsPseudoFileSystem(mount.type) || IsSystemMountPoint(root)))
            continue;
        // Recorded only once a mount is kept, so one left out does not block a later one with the
        // same root.
        seen.insert(root);
        std::string label = root;
        if (!mount.name.empty() && mount.name != label)
            label += " [" + mount.name + "]";
        drives.push_back({root, label});
    }
    std::sort(drives.begin(), drives.end(),
              [](const TDriveEntry& a, const TDriveEntry& b) { return a.root < b.root; });
    return drives;
}

std::string DriveRootOf(const std::vector<TMount>& mounts, const std::string& folder)
{
    std::string best = "/";
    for (const TMount& mount : mounts) {
        if (mount.root.size() > best.size() && Contains(mount.root, folder))
            best = mount.root;
    }
    return best;
}

} // namespace pellucon
