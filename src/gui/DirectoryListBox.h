#pragma once
// The folder list: the current folder's ancestors from "/" down to it, then its
// sub-folders. Activating an entry (double click, Enter) enters that folder.
// A linked file list follows it before the folder list reports its change.

#include <map>
#include <string>
#include <vector>

#include <QTreeWidget>

namespace pellucon {

class TFileListBox;

class TDirectoryListBox : public QTreeWidget {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget* parent = nullptr);

    void setFileList(TFileListBox* fileList) { fileList_ = fileList; }

    const std::string& directory() const { return directory_; }

    // Moves to a folder; a folder that differs re-reads the list, makes the
    // linked file list follow and reports a change. Raises EInOutError when the
    // folder cannot be read; the list then keeps its old folder.
    void setDirectory(const std::string& folder);

    // Moves to the folder last shown on that drive, or to its root.
    void setDrive(const std::string& driveRoot);

    // The raw path behind an entry.
    std::string pathAt(const QTreeWidgetItem* item) const;

signals:
    void changed();

private:
    void Show(const std::string& folder, const std::vector<std::string>& subFolders);
    void EnterItem(QTreeWidgetItem* item);

    TFileListBox* fileList_ = nullptr;
    std::string directory_;
    std::map<std::string, std::string> lastFolderOfDrive_;
};

} // namespace pellucon
