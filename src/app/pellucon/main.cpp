// pellucon: the main window and its event loop; closing the window ends the program.

#include "gui/Application.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return pellucon::RunMainWindow(app);
}
