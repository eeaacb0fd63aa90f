// The window scale: chosen in the window's context menu and stored at once,
// it takes effect at the next start as Qt's scale factor, on top of the one
// the desktop already sets, and the window keeps its design in its own units.
// This program starts the way pellucon does: the stored scale (2) is read
// before the application is made. CTest runs it once as it stands and once
// under a desktop that scales by 1.5 itself.

#include "WindowFixture.h"

#include "gui/WindowScaleMenu.h"
#include "gui/WindowScaleStart.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>

#include <cmath>

using namespace pellucon;
using namespace pellucon::test;

namespace {

// What the desktop set before the program started, and the factor it runs at.
double g_desktopFactor = 1.0;

QAction* ScaleItem(const QWidget& form, const QString& text)
{
    for (QAction* item : Control<QMenu>(form, "WindowScaleMenu")->actions())
        if (item->text() == text)
            return item;
    throw std::runtime_error("no item " + text.toStdString());
}

} // namespace

class WindowScaleTest : public QObject {
    Q_OBJECT
private slots:
    void scaleFactorOverTheDesktops_data();
    void scaleFactorOverTheDesktops();
    void theWindowIsDrawnAtTheStoredScale();
    void theMenuStoresTheChoiceAtOnce();
};

void WindowScaleTest::scaleFactorOverTheDesktops_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QByteArray>("desktop");
    QTest::addColumn<QByteArray>("factor");
    QTest::newRow("1 changes nothing") << 1.0 << QByteArray() << QByteArray();
    QTest::newRow("2") << 2.0 << QByteArray() << QByteArray("2");
    QTest::newRow("1.25 over a desktop at 2") << 1.25 << QByteArray("2") << QByteArray("2.5");
    QTest::newRow("2 over a desktop at 1.5") << 2.0 << QByteArray("1.5") << QByteArray("3");
    QTest::newRow("1 keeps the desktop's") << 1.0 << QByteArray("1.5") << QByteArray("1.5");
    QTest::newRow("a factor Qt would not take") << 1.5 << QByteArray("big") << QByteArray("1.5");
    QTest::newRow("nor 0") << 2.0 << QByteArray("0") << QByteArray("2");
}

void WindowScaleTest::scaleFactorOverTheDesktops()
{
    QFETCH(double, scale);
    QFETCH(QByteArray, desktop);
    QFETCH(QByteArray, factor);
    QCOMPARE(ScaleFactorText(scale, desktop), factor);
}

void WindowScaleTest::theWindowIsDrawnAtTheStoredScale()
{
    const double factor = 2 * g_desktopFactor;
    QCOMPARE(qgetenv("QT_SCALE_FACTOR").toDouble(), factor);
    WindowPlace place;
    auto form = StartWindow();
    // In its own units the design stands: 609 x 386, every place as made.
    QCOMPARE(form->size(), QSize(609, 386));
    QCOMPARE(Control<QPushButton>(*form, "Scan")->geometry(), QRect(544, 248, 59, 25));
    // On the screen it is that much larger, text and all.
    QCOMPARE(form->devicePixelRatioF(), factor);
    const QImage window = form->grab().toImage();
    QCOMPARE(window.size(), QSize(int(std::lround(609 * factor)), int(std::lround(386 * factor))));
    const QImage button = Control<QPushButton>(*form, "Scan")->grab().toImage();
    QCOMPARE(button.size(), QSize(int(std::lround(59 * factor)), int(std::lround(25 * factor))));
}

void WindowScaleTest::theMenuStoresTheChoiceAtOnce()
{
    WindowPlace place;
    {
        auto form = StartWindow();
        QVERIFY(ScaleItem(*form, "100 %")->isChecked());
        ScaleItem(*form, "150 %")->trigger();
        QCOMPARE(StoredValues(place.settingsFile()).at("scale"), std::string("1.5"));
        // "Save settings" keeps it; the settings file is what the next start reads.
        Control<QPushButton>(*form, "Button1")->click();
        QCOMPARE(StoredValues(place.settingsFile()).at("scale"), std::string("1.5"));
        QVERIFY(place.errors.isEmpty());
    }
    {
        auto form = StartWindow();
        QVERIFY(ScaleItem(*form, "150 %")->isChecked());
        QVERIFY(!ScaleItem(*form, "Applies at the next start")->isEnabled());
    }
}

int main(int argc, char** argv)
{
    // The stored scale, in a settings folder of the program's own.
    const TempDir config;
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path()));
    std::filesystem::create_directories(config / "pellucon");
    WriteBytes(config / "pellucon/settings.ini", "[Settings]\ncreated=1\nscale=2\n");
    bool ok = false;
    g_desktopFactor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    if (!ok || g_desktopFactor <= 0)
        g_desktopFactor = 1.0;

    SetStoredWindowScale();
    QApplication app(argc, argv);
    WindowScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_scale_test.moc"
