#pragma once
// A drop-down list as wide as its longest item, however narrow its box.

class QComboBox;

namespace pellucon {

// Call once the box has its items and its font.
void WidenDropDown(QComboBox* box);

} // namespace pellucon
