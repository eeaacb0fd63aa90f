// The program's loop: closing the tool window ends it, and nothing is saved on
// the way out.

#include "WindowFixture.h"

#include "gui/Application.h"

#include <QApplication>
#include <QTimer>

using namespace pellucon;
using namespace pellucon::test;

namespace {

TForm1* ShownForm()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TForm1*>(widget); form && form->isVisible())
            return form;
    return nullptr;
}

} // namespace

class AppTest : public QObject {
    Q_OBJECT
private slots:
    void closingTheWindowEndsTheProgramAndSavesNothing();
    void errorBoxText_data();
    void errorBoxText();
};

void AppTest::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("full stop appended") << "File not found" << "File not found.";
    QTest::newRow("one full stop only") << "Disk Full." << "Disk Full.";
    QTest::newRow("UTF-8 kept") << "Failed to set data for '\xc3\xa9'" << "Failed to set data for '\u00e9'.";
}

void AppTest::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message.toStdString()), shown);
}

void AppTest::closingTheWindowEndsTheProgramAndSavesNothing()
{
    WindowPlace place;
    bool changedAndClosed = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        TForm1* form = ShownForm();
        if (!form || !form->initRan() || changedAndClosed)
            return;
        changedAndClosed = true;
        Control<QCheckBox>(*form, "Sort")->click();
        Control<QLineEdit>(*form, "song1")->setText("changed, never saved");
        form->close();
    });
    poll.start();
    // Should the window fail to end the loop, the test ends it with another code.
    QTimer::singleShot(20000, qApp, [] { qApp->exit(99); });

    const int rc = RunMainWindow(*qApp);
    QCOMPARE(rc, 0);
    QVERIFY(changedAndClosed);
    QVERIFY(ShownForm() == nullptr);
    // The first activation stored the first-run values; closing added nothing.
    const auto values = StoredValues(place.settingsFile());
    QCOMPARE(values.at("sort"), std::string("1"));
    QVERIFY(values.at("song1") != "changed, never saved");
    QVERIFY(place.errors.isEmpty());
}

QTEST_MAIN(AppTest)
#include "app_test.moc"
