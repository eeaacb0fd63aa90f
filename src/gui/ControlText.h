#pragma once
// Texts in and out of the window's edit fields: the program's texts are
// UTF-8 std::strings, the controls' are QStrings.

#include <string>

#include <QLineEdit>
#include <QString>

namespace pellucon {

inline QString ToQString(const std::string& utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Setting a field to the text it holds runs nothing; a new text is shown
// from its start.
inline void SetText(QLineEdit* edit, const std::string& text)
{
    const QString value = ToQString(text);
    if (edit->text() != value) {
        edit->setText(value);
        edit->setCursorPosition(0);
    }
}

inline std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

} // namespace pellucon
