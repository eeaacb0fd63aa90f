// The program's loop: closing the tool window ends it, and nothing is saved on
// the way out.

#include "WindowFixture.h"

#include "gui/Application.h"
#include "platform/IoError.h"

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
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("full stop appended") << "File not found" << QByteArray() << "File not found.";
    QTest::newRow("one full stop only") << "Disk Full." << QByteArray() << "Disk Full.";
    QTest::newRow("UTF-8 kept") << "Failed to set data for '\xc3\xa9'" << QByteArray()
                                << "Failed to set data for '\u00e9'.";
    QTest::newRow("path on its own line") << "File access denied" << QByteArray("/music/a b.mp3")
                                          << "File access denied.\n/music/a b.mp3";
    // A name that is no UTF-8 is shown as Windows-1251, like the file list shows it.
    QTest::newRow("Windows-1251 name") << "File not found" << QByteArray("/music/\xcf\xe5\xf1\xed\xff.mp3")
                                       << "File not found.\n/music/\u041f\u0435\u0441\u043d\u044f.mp3";
}

void AppTest::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QByteArray, path);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBoxText(message.toStdString(), path.toStdString()), shown);
    // A caught input/output error brings its own path; any other failure has none.
    if (!path.isEmpty()) {
        const EInOutError error(kIoAccessDenied, message.toStdString(), path.toStdString());
        QCOMPARE(ErrorBoxText(error), shown);
    }
    QCOMPARE(ErrorBoxText(std::runtime_error(message.toStdString())), ErrorBoxText(message.toStdString()));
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
