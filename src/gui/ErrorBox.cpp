#include "gui/ErrorBox.h"

#include "formats/Cp1251.h"
#include "platform/IoError.h"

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

void Present(const QString& text)
{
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

QString ErrorBoxText(std::string_view message, std::string_view path)
{
    QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    if (!path.empty())
        text += QLatin1Char('\n') + QString::fromStdString(DecodeFileNameForDisplay(path));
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
