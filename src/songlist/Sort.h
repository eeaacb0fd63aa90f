#pragma once
// Sorts the list file in place by folder, author, title and type (byte order),
// with the comb sort of shrink factor 1.3 and its progress on the gauge.

#include "songlist/ListFile.h"

#include <cstdint>
#include <functional>

namespace pellucon {

// True when a is greater than b by folder, then author, title, type.
bool SongRecordGreater(const TSongRecord& a, const TSongRecord& b);

// The gauge's value for the comparison at index i of the pass with gap g.
int SortProgress(int32_t n, int32_t g0, int32_t gap, int32_t i);

void sortf(TListFile& list, int32_t songTotal, const std::function<void(int percent)>& gauge);

} // namespace pellucon
