/*
 * Moves the folder list and the drive box at once, but leaves selecting the file to the window's
 * next activation.
 */
#include "gui/StartLocation.h"

#include "gui/DirectoryListBox.h"
#include "gui/DriveComboBox.h"
#include "gui/ErrorBox.h"
#include "gui/FileListBox.h"
#include "gui/FindControl.h"
#include "gui/MainWindow.h"

namespace pellucon {

void GoToStartLocation(TForm1& form, const TStartLocation& start)
{
    if (start.folder.empty())
        return;
    auto* folders = FindControl<TDirectoryListBox>(form, "DirectoryListBox1");
    auto* drives = FindControl<TDriveComboBox>(form, "DriveComboBox1");
    const bool moved = ShowingErrors([&] {
        folders->setDirectory(start.folder);
        drives->setDrive(DriveRootOf(start.folder));
    });
    if (!moved || start.fileName.empty())
        return;
    auto* files = FindControl<TFileListBox>(form, "FileListBox1");
    // The name is copied because the handler runs after this call has returned. The connection
    // fires once, so later activations leave the user's selection alone, and it goes away with the
    // file list.
    QObject::connect(&form, &TForm1::activated, files, [files, name = start.fileName] { files->Select(name); },
                     Qt::SingleShotConnection);
}

} // namespace pellucon
