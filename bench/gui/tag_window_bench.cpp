// The window's Save over a folder of MP3 files, on Qt's offscreen platform:
//   tag_window_bench FOLDER
// starts the window in FOLDER, selects every file ("Select All"), ticks the
// title and artist boxes, "Rename file" and artist-and-title names, types the
// same title and artist, and times the click on Save to its end (the list
// re-read included). Prints the time, the status line, and the peak memory
// before the click (the window with its list) and after the save.
// Run it with XDG_CONFIG_HOME pointing at a scratch folder.

#include "gui/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace pellucon;

int main(int argc, char** argv)
{
    if (argc != 2 || ::chdir(argv[1]) != 0) {
        std::fprintf(stderr, "usage: tag_window_bench FOLDER\n");
        return 2;
    }
    QApplication app(argc, argv);
    auto form = std::make_unique<TForm1>();
    form->show();
    while (!form->initRan())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    auto box = [&](const char* name) { return form->findChild<QCheckBox*>(name); };
    form->findChild<QPushButton*>("Button3")->click();
    for (const char* name : {"Change1", "Change2", "Rename"})
        box(name)->setChecked(true);
    box("flname")->setChecked(true);
    form->findChild<QLineEdit*>("Edit1")->setText("Title");
    form->findChild<QLineEdit*>("Edit2")->setText("Artist");
    QCoreApplication::processEvents();
    rusage before {};
    ::getrusage(RUSAGE_SELF, &before);  // the window with its list of the files

    QElapsedTimer clock;
    clock.start();
    form->findChild<QPushButton*>("Save")->click();
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const QString status = form->findChild<QStatusBar*>("StatusBar1")->currentMessage();
    std::printf("window_ms %.1f maxrss_kb %ld before_save_kb %ld status %s\n", ms, usage.ru_maxrss,
                before.ru_maxrss, qPrintable(status));
    return status.startsWith(QLatin1String("Finished.")) ? 0 : 1;
}
