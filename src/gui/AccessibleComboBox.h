#pragma once
// What a screen reader reads of the window's drop-down boxes (the drive box
// and the field choices). Qt's own reading of a combo box on Linux gives its
// current text as its name ("none", "/"), whatever name the box was given,
// so that a row of seven field choices sounds alike. This one gives the
// box's accessible name as its name and its text as its value.

namespace pellucon {

// Makes Qt read the window's own combo box classes (class names in the
// pellucon namespace) this way; once per program, before they are read.
void InstallAccessibleComboBoxes();

} // namespace pellucon
