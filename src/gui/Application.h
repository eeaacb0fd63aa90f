#pragma once
// The window program: create TForm1 in its design state, show it, run the
// event loop until the window is closed.

#include "gui/StartLocation.h"
#include "player/PlayerLink.h"

#include <memory>

class QApplication;

namespace pellucon {

// The window talks to the player through `playerLink`; none: no player. It
// opens at `start`, or in the current folder when that names none.
int RunMainWindow(QApplication& app, std::unique_ptr<PlayerLink> playerLink = nullptr,
                  const TStartLocation& start = {});

} // namespace pellucon
