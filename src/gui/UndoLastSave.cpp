/*
 * Undoes the last save from its journal and brings the window in line with the result. The menu
 * action runs UndoClick, which rereads the file list, selects the formerly current file under its
 * present name, and puts the report on the status line and its tooltip. If the undo fails with an
 * error, the list and the status line are left as they were.
 */
#include "gui/UndoLastSave.h"

#include "browse/FolderEntries.h"
#include "gui/ControlText.h"
#include "gui/ErrorBox.h"
#include "gui/FileListBox.h"
#include "gui/FindControl.h"
#include "tags/SaveJournal.h"
#include "tags/TagSave.h"
#include "tags/TagUndo.h"
#include "text/NameDisplay.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QStringList>
#include <QWidget>

namespace pellucon {

TUndoLastSave::TUndoLastSave(QWidget& window, QMenu& menu, std::function<TCodePage()> codePage)
    : QObject(&window), window_(window), action_(new QAction(QStringLiteral("Undo last save"), &window)),
      codePage_(std::move(codePage))
{
    action_->setObjectName(QStringLiteral("UndoLastSave"));
    action_->setShortcut(QKeySequence::Undo);
    action_->setShortcutContext(Qt::WindowShortcut);
    menu.addSeparator();
    menu.addAction(action_);
    // The window holds the action too, so the shortcut works while the menu is closed.
    window.addAction(action_);
    connect(action_, &QAction::triggered, this, &TUndoLastSave::UndoClick);
}

void TUndoLastSave::UndoClick()
{
    auto* fileList = FindControl<TFileListBox>(window_, "FileListBox1");
    auto* statusLine = FindControl<QStatusBar>(window_, "StatusBar1");
    const TCodePage page = codePage_();
    // Taken before the undo, because the report is matched against the path from before it.
    const std::string current = fileList->fileName();
    TUndoReport report;
    if (!ShowingErrors([&] { report = UndoLastSave(DefaultSaveJournalPath(), false); }))
        return;
    if (!report.nothingToUndo) {
        // The current file under the name it has now; the list read again
        // shows it again, its tags too.
        std::string shown = current;
        // With b.mp3 current and renamed back to a.mp3, foundAt equals b.mp3 and shown becomes
        // a.mp3; otherwise the path stays.
        for (const TUndoFileResult& file : report.files)
            if (file.renamedBack && file.foundAt == current)
                shown = file.oldPath;
        ShowingErrors([&] { fileList->Reread(); });
        for (int row = 0; row < fileList->count(); ++row) {
            if (!shown.empty() && JoinPath(fileList->directory(), fileList->nameAt(row)) == shown) {
                fileList->setCurrentRow(row);
                break;
            }
        }
    }
    // Last: showing a file's tags names them on the status line.
    statusLine->showMessage(ToQString(ShownName(UndoStatus(report), page)));
    QStringList named;
    for (const std::string& line : UndoNamedFiles(report))
        named << ToQString(ShownName(line, page));
    statusLine->setToolTip(named.join(QLatin1Char('\n')));
}

} // namespace pellucon
