#pragma once
// Which mounted file systems the drive box shows, and which of them holds a
// folder. The mounts themselves are read by the window (QStorageInfo); the
// rules here see plain values, so they are tested without a desktop.

#include <string>
#include <vector>

namespace pellucon {

struct TMount {
    std::string root;   // mount point, "/" or "/media/usb"
    std::string type;   // file system type, "ext4", "proc"
    std::string name;   // the volume's label, may be empty
    bool valid = true;
};

struct TDriveEntry {
    std::string root;
    std::string label;  // what the box shows: the root, with the label in brackets
};

// The mounts a user keeps files on, by root, each root once: pseudo file
// systems and system mounts (/proc, /sys, /run except /run/media, ...) left
// out, "/" always kept.
std::vector<TDriveEntry> DrivesToShow(const std::vector<TMount>& mounts);

// The mount point a folder lives on: the longest root that contains it, "/"
// when none does.
std::string DriveRootOf(const std::vector<TMount>& mounts, const std::string& folder);

} // namespace pellucon
