#include "gui/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

namespace pellucon {

namespace {
ErrorPresenter& Presenter()
{
    static ErrorPresenter presenter;
    return presenter;
}
} // namespace

void SetErrorPresenter(ErrorPresenter presenter)
{
    Presenter() = std::move(presenter);
}

QString ErrorBoxText(std::string_view message)
{
    QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

void ShowErrorBox(std::string_view message)
{
    const QString text = ErrorBoxText(message);
    if (Presenter()) {
        Presenter()(text);
        return;
    }
    QMessageBox::critical(QApplication::activeWindow(), QString::fromLatin1(kErrorBoxTitle), text);
}

} // namespace pellucon
