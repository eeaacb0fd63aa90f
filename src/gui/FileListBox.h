#pragma once
// The file list: the ordinary files of one folder that match its mask, sorted
// by name, several selectable (Ctrl/Shift). Names are shown as every name is
// (bytes that are no UTF-8 read in the tag code page, control characters
// escaped); the raw bytes stay in each item and are what callers open.

#include "text/CodePage.h"

#include <string>
#include <vector>

#include <QListWidget>

namespace pellucon {

class TFileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget* parent = nullptr);

    const std::string& directory() const { return directory_; }
    const std::string& mask() const { return mask_; }

    // Before the first Reread() these only remember the value. Afterwards a
    // value that differs (mask: letter case counts) re-reads the folder and
    // reports a change. Raise EInOutError when the folder cannot be read; the
    // list then keeps its old folder.
    void setDirectory(const std::string& folder);
    void setMask(const std::string& mask);

    // Reads the folder again and reports a change.
    void Reread();
    // Reads the folder again for what changed in it outside: the entries
    // that are still there stay, with their selection, the current entry
    // and the scroll position. A change is reported only when a selected
    // or the current entry went, so that the tag editor is not shown
    // afresh for a file that is still there. Raises EInOutError when the
    // folder cannot be read; the list then stays as it was.
    void Refresh();

    // Makes the entry of that raw name the one selected and current;
    // false when the list has none of that name.
    bool Select(const std::string& name);

    // The code page names are shown in; the entries are shown again, the
    // selection and the raw names stay.
    void setCodePage(TCodePage page);

    // The current file: the folder joined with the focused entry when that
    // entry is selected, otherwise empty.
    std::string fileName() const;
    // Raw names of the selected entries, in list order.
    std::vector<std::string> selectedNames() const;
    std::string nameAt(int row) const;

signals:
    // A re-read or a selection change ("change"), or a click on an entry.
    void changed();
    // A double click anywhere on the list, on an entry or not, or Enter.
    void doubleClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Fill(const std::vector<std::string>& names);
    QListWidgetItem* MakeItem(const std::string& name) const;
    // Brings the entries to `names` by taking out and putting in single
    // entries; false (nothing done) when that would be slower than filling
    // the list afresh. `lostSelection` tells whether a selected or the
    // current entry was taken out.
    bool Merge(const std::vector<std::string>& names, bool& lostSelection);

    std::string directory_;
    std::string mask_;
    bool filled_ = false;
    TCodePage page_ = kDefaultCodePage;
};

} // namespace pellucon
