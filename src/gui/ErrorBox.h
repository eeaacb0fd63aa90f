#pragma once
// The program's error box: a critical message box titled "pellucon" whose
// message ends in a full stop, followed by the file or folder the failure
// concerns on a line of its own. Tests replace the presenter to see the
// message without a modal box.

#include "text/CodePage.h"

#include <exception>
#include <functional>
#include <string_view>

#include <QString>

namespace pellucon {

inline constexpr const char* kErrorBoxTitle = "pellucon";

using ErrorPresenter = std::function<void(const QString& message)>;

// An empty presenter brings back the message box.
void SetErrorPresenter(ErrorPresenter presenter);

// The code page the box reads a path's bytes that are no UTF-8 in: the
// window's tag code page (Windows-1251 until a window says otherwise).
void SetErrorBoxCodePage(TCodePage page);

// The text the box shows: the message, with a full stop appended when
// missing, then the path (the file system's bytes, shown as every name is)
// when there is one. Control characters of both are shown escaped.
QString ErrorBoxText(std::string_view message, std::string_view path = {});
// The text for a caught failure: an input/output error brings its path.
QString ErrorBoxText(const std::exception& error);

void ShowErrorBox(std::string_view message, std::string_view path = {});
void ShowErrorBox(const std::exception& error);

// Runs a handler's body; a failure shows the error box and ends only the
// body. Answers whether the body ran to its end.
template <class Body>
bool ShowingErrors(Body&& body)
{
    try {
        body();
        return true;
    } catch (const std::exception& error) {
        ShowErrorBox(error);
        return false;
    }
}

} // namespace pellucon
