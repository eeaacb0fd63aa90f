// Times the window on Qt's offscreen platform:
//   window_bench startup RUNS
//       construction of TForm1 to the end of its first activation, with no
//       settings file (first-run store) and with one (load), median of RUNS;
//   window_bench generate RUNS FOLDER LIST_PROGRAM
//       "Generate!" over FOLDER (unsorted) against `LIST_PROGRAM --no-sort
//       --quiet --output DIR FOLDER`, alternating, median of RUNS each.
// Run it with XDG_CONFIG_HOME and the working folder pointing at scratch
// folders (run_window_bench.sh does).

#include "gui/MainWindow.h"
#include "gui/DirectoryListBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace pellucon;

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double StartOnce()
{
    QElapsedTimer clock;
    clock.start();
    auto form = std::make_unique<TForm1>();
    form->show();
    while (!form->initRan())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    return ms;
}

int Startup(int runs)
{
    const QString settings = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/pellucon/settings.ini";
    std::vector<double> first, later;
    for (int i = 0; i < runs; ++i) {
        QFile::remove(settings);
        first.push_back(StartOnce());
        later.push_back(StartOnce());
    }
    std::printf("start to first activation, first run (stores settings): median %.1f ms over %d runs\n",
                Median(first), runs);
    std::printf("start to first activation, later run (loads settings):  median %.1f ms over %d runs\n",
                Median(later), runs);
    return 0;
}

int Generate(int runs, const QString& folder, const QString& listProgram)
{
    const QString out = QDir::currentPath() + "/list-out";
    QDir().mkpath(out);
    auto form = std::make_unique<TForm1>();
    form->show();
    while (!form->initRan())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    auto* sort = form->findChild<QCheckBox*>("Sort");
    if (sort->isChecked())
        sort->click();
    form->findChild<TDirectoryListBox*>("DirectoryListBox1")->setDirectory(folder.toStdString());
    auto* scan = form->findChild<QPushButton*>("Scan");
    auto* status = form->findChild<QStatusBar*>("StatusBar1");

    std::vector<double> window, list;
    for (int i = 0; i < runs + 1; ++i) {
        QElapsedTimer clock;
        clock.start();
        scan->click();
        const double windowMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        // "Finished. N songs in PATH": anything else is a failed run.
        if (!status->currentMessage().startsWith(QLatin1String("Finished. "))) {
            std::fprintf(stderr, "the window's run failed: %s\n", qPrintable(status->currentMessage()));
            return 1;
        }
        QCoreApplication::processEvents();

        clock.restart();
        QProcess process;
        process.start(listProgram, {"--no-sort", "--quiet", "--output", out, folder});
        if (!process.waitForFinished(-1) || process.exitCode() != 0) {
            std::fprintf(stderr, "pellucon-list failed\n");
            return 1;
        }
        const double listMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (i == 0)
            continue;  // warm-up: page cache and first paints
        window.push_back(windowMs);
        list.push_back(listMs);
    }
    const double w = Median(window), l = Median(list);
    std::printf("Generate! (window, unsorted):          median %.1f ms over %d runs\n", w, runs);
    std::printf("pellucon-list --no-sort --quiet:       median %.1f ms over %d runs\n", l, runs);
    std::printf("window / pellucon-list:                %.2f (target <= 1.05)\n", w / l);
    return w <= 1.05 * l ? 0 : 3;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == "startup")
        return Startup(args[2].toInt());
    if (args.size() >= 5 && args[1] == "generate")
        return Generate(args[2].toInt(), args[3], args[4]);
    std::fprintf(stderr, "usage: window_bench startup RUNS | generate RUNS FOLDER LIST_PROGRAM\n");
    return 2;
}
