/*
 * Binds two shortcuts to the form: F5 rereads both lists through ReadAgain, and Ctrl+Q closes the
 * form.
 */
#include "gui/WindowKeys.h"

#include "gui/DirectoryListBox.h"
#include "gui/ErrorBox.h"
#include "gui/FileListBox.h"
#include "gui/FindControl.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace pellucon {

TWindowKeys::TWindowKeys(QWidget& form)
    : QObject(&form)
    , form_(form)
{
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), &form);
    connect(refresh, &QShortcut::activated, this, &TWindowKeys::ReadAgain);
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &form);
    connect(quit, &QShortcut::activated, &form, &QWidget::close);
}

void TWindowKeys::ReadAgain()
{
    // One guard covers both steps: if rereading the folder list throws, the file list is not
    // refreshed.
    ShowingErrors([&] {
        FindControl<TDirectoryListBox>(form_, "DirectoryListBox1")->Reread();
        FindControl<TFileListBox>(form_, "FileListBox1")->Refresh();
    });
}

} // namespace pellucon
