#include "gui/Application.h"

#include "gui/MainWindow.h"

#include <QApplication>

namespace pellucon {

int RunMainWindow(QApplication& app, std::unique_ptr<PlayerLink> playerLink, const TStartLocation& start)
{
    // The window is a tool window, which Qt does not count as a primary
    // window; closing it ends the program explicitly. An error box closed
    // before the window is active must not end it.
    app.setQuitOnLastWindowClosed(false);
    TForm1 form(std::move(playerLink));
    GoToStartLocation(form, start);
    QObject::connect(&form, &TForm1::closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    form.show();
    return app.exec();
}

} // namespace pellucon
