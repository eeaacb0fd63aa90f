#pragma once
// The program's error box: a critical message box titled "pellucon" whose
// message ends in a full stop. Tests replace the presenter to see the message
// without a modal box.

#include <functional>
#include <string_view>

#include <QString>

namespace pellucon {

inline constexpr const char* kErrorBoxTitle = "pellucon";

using ErrorPresenter = std::function<void(const QString& message)>;

// An empty presenter brings back the message box.
void SetErrorPresenter(ErrorPresenter presenter);

// The text the box shows: the message, with a full stop appended when missing.
QString ErrorBoxText(std::string_view message);

void ShowErrorBox(std::string_view message);

} // namespace pellucon
