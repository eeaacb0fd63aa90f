// The drive box's rules over plain mount values: which mounts are shown, how
// they are labelled and ordered, and which one holds a folder.

#include "browse/MountRules.h"

#include <gtest/gtest.h>

namespace pellucon {
namespace {

TEST(MountRules, UserMountsShownOnceSortedAndLabelled)
{
    const std::vector<TMount> mounts = {
        {"/media/usb", "vfat", "STICK"},
        {"/", "ext4", ""},
        {"/proc", "proc", ""},
        {"/home", "ext4", "/home"},              // a label equal to the root adds nothing
        {"/sys/fs/cgroup", "cgroup2", ""},
        {"/run/user/1000", "tmpfs", ""},           // a system mount of an ordinary type
        {"/run/media/me/disc", "iso9660", "CD"},   // removable media below /run/media stay
        {"/boot/efi", "vfat", ""},
        {"/snap/core/1", "squashfs", ""},
        {"/mnt/data", "squashfs", ""},             // a pseudo type anywhere is left out
        {"/var/lib/docker", "ext4", ""},
        {"/media/usb", "vfat", "STICK"},           // mounted twice: shown once
        {"/mnt/gone", "ext4", "", false},          // no longer valid
        {"", "ext4", ""},
        {"/dev", "devtmpfs", ""},
        {"/devices", "ext4", ""},                  // only the folder /dev itself, not a prefix of a name
    };
    const std::vector<TDriveEntry> shown = DrivesToShow(mounts);
    std::vector<std::string> labels;
    for (const TDriveEntry& d : shown)
        labels.push_back(d.root + " = " + d.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"/ = /", "/devices = /devices", "/home = /home",
                                                "/media/usb = /media/usb [STICK]",
                                                "/run/media/me/disc = /run/media/me/disc [CD]"}));
}

TEST(MountRules, RootIsShownWhateverItsType)
{
    const std::vector<TDriveEntry> shown = DrivesToShow({{"/", "overlay-lower", ""}, {"/", "ext4", ""}});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].root, "/");
}

TEST(MountRules, FolderLivesOnTheLongestRootThatContainsIt)
{
    const std::vector<TMount> mounts = {{"/", "ext4", ""}, {"/home", "ext4", ""}, {"/home/me/music", "ext4", ""},
                                        {"/media/usb", "vfat", ""}};
    struct Case {
        std::string folder, root;
    };
    const Case cases[] = {
        {"/home/me", "/home"},
        {"/home", "/home"},
        {"/home/me/music/a", "/home/me/music"},
        {"/homework", "/"},   // a root is a whole folder name, not a prefix
        {"/media/usb2", "/"},
        {"/", "/"},
        {"relative", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DriveRootOf(mounts, c.folder), c.root) << c.folder;
    EXPECT_EQ(DriveRootOf({}, "/home"), "/");
}

} // namespace
} // namespace pellucon
