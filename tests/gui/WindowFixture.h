#pragma once
// What the window's tests share: a private settings folder and start-up
// folder per test, the error box recorded instead of shown, and the window
// brought up to its first activation.

#include "gui/ErrorBox.h"
#include "gui/MainWindow.h"
#include "settings/SettingsStore.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace pellucon::test {

// No widget is left when the application ends. A widget that is never
// deleted stays reachable through Qt's list of all widgets, so the leak
// checker cannot see it; this check does, in every build.
inline void FailOnWidgetsLeftBehind()
{
    const QWidgetList left = QApplication::topLevelWidgets();
    if (left.isEmpty())
        return;
    for (const QWidget* widget : left)
        std::fprintf(stderr, "widget left behind: %s \"%s\"\n", widget->metaObject()->className(),
                     qPrintable(widget->objectName()));
    std::fflush(stderr);
    std::_Exit(1);
}

inline void CheckWidgetsAtTheEnd() { qAddPostRoutine(FailOnWidgetsLeftBehind); }
Q_COREAPP_STARTUP_FUNCTION(CheckWidgetsAtTheEnd)

// A temporary home for one test: settings below config/, the record of the
// last save below state/, the window started in music/. Restores the working folder afterwards.
class WindowPlace {
public:
    WindowPlace()
    {
        std::filesystem::create_directories(root_ / "config");
        std::filesystem::create_directories(root_ / "music");
        oldFolder_ = std::filesystem::current_path().string();
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root_ / "config"));
        qputenv("XDG_STATE_HOME", QByteArray::fromStdString(root_ / "state"));
        if (::chdir(music().c_str()) != 0)
            throw std::runtime_error("chdir failed");
        SetErrorPresenter([this](const QString& message) { errors.append(message); });
    }
    ~WindowPlace()
    {
        SetErrorPresenter({});
        [[maybe_unused]] const int rc = ::chdir(oldFolder_.c_str());
    }
    WindowPlace(const WindowPlace&) = delete;
    WindowPlace& operator=(const WindowPlace&) = delete;

    std::string root() const { return root_.path(); }
    std::string music() const { return root_ / "music"; }
    std::string settingsFile() const { return root_ / "config/pellucon/settings.ini"; }

    // The messages the error box would have shown.
    QStringList errors;

private:
    TempDir root_;
    std::string oldFolder_;
};

// The window shown and past its activation handler.
inline std::unique_ptr<TForm1> StartWindow()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    if (!QTest::qWaitFor([&] { return form->initRan(); }, 5000))
        throw std::runtime_error("the window was never activated");
    return form;
}

template <class W>
W* Control(const QWidget& form, const char* name)
{
    W* widget = form.findChild<W*>(QString::fromLatin1(name));
    if (!widget)
        throw std::runtime_error(std::string("no control ") + name);
    return widget;
}

inline QStringList TemplateControlNames(bool header)
{
    QStringList names;
    for (int i = 1; i <= 8; ++i)
        names << QStringLiteral("%1%2").arg(header ? "title" : "song").arg(i);
    for (int i = 1; i <= 7; ++i)
        names << QStringLiteral("%1%2").arg(header ? "tchoice" : "schoice").arg(i);
    return names;
}

// How many of the 15 header (or row) controls are enabled.
inline int EnabledTemplateControls(const QWidget& form, bool header)
{
    int enabled = 0;
    for (const QString& name : TemplateControlNames(header)) {
        const QWidget* widget = form.findChild<QWidget*>(name);
        if (widget && widget->isEnabled())
            ++enabled;
    }
    return enabled;
}

// The settings file as name -> value.
inline std::map<std::string, std::string> StoredValues(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::istringstream in(ReadBytes(path));
    std::string line;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos && !line.empty() && line[0] != '[')
            values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

} // namespace pellucon::test
