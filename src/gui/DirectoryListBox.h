#pragma once
// The folder list: the current folder's ancestors from "/" down to it, then its
// sub-folders. Activating an entry (double click, Enter) enters that folder.
// A linked file list follows it before the folder list reports its change.
// Folder names are shown as every name is (see FileListBox.h).

#include "text/CodePage.h"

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

    // Lists the current folder's sub-folders again, without a change
    // report. Raises EInOutError when the folder cannot be read; the list
    // then stays as it was.
    void Reread();

    // Moves to the folder last shown on that drive, or to its root.
    void setDrive(const std::string& driveRoot);

    // The raw path behind an entry.
    std::string pathAt(const QTreeWidgetItem* item) const;

    // The code page names are shown in; the entries are shown again.
    void setCodePage(TCodePage page);

signals:
    void changed();

private:
    void Show(const std::string& folder, const std::vector<std::string>& subFolders);
    void EnterItem(QTreeWidgetItem* item);
    QTreeWidgetItem* MakeItem(const std::string& path, const std::string& shownName, const QIcon& icon) const;

    TFileListBox* fileList_ = nullptr;
    std::string directory_;
    std::map<std::string, std::string> lastFolderOfDrive_;
    TCodePage page_ = kDefaultCodePage;
};

} // namespace pellucon
