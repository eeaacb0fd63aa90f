#pragma once
// The window program: create TForm1 in its design state, show it, run the
// event loop until the window is closed.

class QApplication;

namespace pellucon {

int RunMainWindow(QApplication& app);

} // namespace pellucon
