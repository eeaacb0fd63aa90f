#pragma once
// "Undo last save" in the window's context menu, and Ctrl+Z anywhere in the
// window whose focus has no undo of its own (an edit field keeps its own):
// puts back what the last save of tags changed (TagUndo), says on the status
// line how many files went back and names the first left alone (its tooltip
// names them all), then reads the file list again, the current file's tags
// shown again under its old name.

#include "text/CodePage.h"

#include <functional>

#include <QObject>

class QAction;
class QMenu;
class QWidget;

namespace pellucon {

class TUndoLastSave : public QObject {
    Q_OBJECT
public:
    // Adds the item to menu and its shortcut to window; codePage tells the
    // page names are shown in.
    TUndoLastSave(QWidget& window, QMenu& menu, std::function<TCodePage()> codePage);

    // The item (object name "UndoLastSave").
    QAction* action() const { return action_; }

    void UndoClick();

private:
    QWidget& window_;
    QAction* action_;
    std::function<TCodePage()> codePage_;
};

} // namespace pellucon
