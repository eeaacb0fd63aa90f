/*
 * Turns a failure into a text and shows it, through a replaceable presenter if one is set, else in
 * a modal message box. Both ShowErrorBox overloads build the text with ErrorBoxText and pass it to
 * Present. The presenter and the code page for paths are function-local statics shared by the
 * whole program, so setting either affects every later box.
 */
#include "gui/ErrorBox.h"

#include "gui/ControlText.h"
#include "platform/IoError.h"
#include "text/ControlEscape.h"
#include "text/NameDisplay.h"

#include <QApplication>
#include <QMessageBox>

#include <string>

namespace pellucon {

namespace {
ErrorPresenter& Presenter()
{
    static ErrorPresenter presenter;
    return presenter;
}

TCodePage& BoxCodePage()
{
    static TCodePage page = kDefaultCodePage;
    return page;
}

void Present(const QString& text)
{
    // An empty std::function tests false; calling it would throw.
    if (Presenter()) {
        Presenter()(text);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QString::fromLatin1(kErrorBoxTitle), text);
}
} // namespace

void SetErrorPresenter(ErrorPresenter presenter)
{
    Presenter() = std::move(presenter);
}

void SetErrorBoxCodePage(TCodePage page)
{
    BoxCodePage() = page;
}

QString ErrorBoxText(std::string_view message, std::string_view path)
{
    QString text = ToQString(EscapeControls(message));
    // "Disk full" becomes "Disk full.", and a text that already ends in a full stop stays as it
    // is.
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    if (!path.empty())
        text += QLatin1Char('\n') + ToQString(ShownName(path, BoxCodePage()));
    return text;
}

QString ErrorBoxText(const std::exception& error)
{
    if (const auto* io = dynamic_cast<const EInOutError*>(&error))
        return ErrorBoxText(io->what(), io->path());
    return ErrorBoxText(error.what());
}

void ShowErrorBox(std::string_view message, std::string_view path)
{
    Present(ErrorBoxText(message, path));
}

void ShowErrorBox(const std::exception& error)
{
    Present(ErrorBoxText(error));
}

} // namespace pellucon
