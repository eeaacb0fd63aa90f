#include "songlist/Sort.h"

#include "formats/Rounding.h"

#include <algorithm>
#include <cstring>

namespace pellucon {

namespace {

// Byte order by unsigned value; a prefix is smaller. Answers <0, 0, >0.
inline int CompareBytes(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    if (n != 0) {
        if (const int c = std::memcmp(a.data(), b.data(), n); c != 0)
            return c;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The sort key fields, in the order they decide.
constexpr TSongField kSortKey[] = {TSongField::Folder, TSongField::Author, TSongField::Title,
                                   TSongField::SongType};

inline std::string_view KeyText(const TSongRecord& record, TSongField field) { return record.WholeText(field); }
inline std::string_view KeyText(const TStoredRecord& record, TSongField field) { return record.Text(field); }

// Record is a TSongRecord or a TStoredRecord: both give a field's whole text.
template <class Record>
bool Greater(const Record& a, const Record& b)
{
    for (const TSongField field : kSortKey) {
        if (const int c = CompareBytes(KeyText(a, field), KeyText(b, field)); c != 0)
            return c > 0;
    }
    return false;
}

// The comb sort's shrink: the integer part of gap * 10 / 13.
inline int32_t Shrink(int32_t gap)
{
    return static_cast<int32_t>(static_cast<int64_t>(gap) * 10 / 13);
}

} // namespace

bool SongRecordGreater(const TSongRecord& a, const TSongRecord& b) { return Greater(a, b); }

int SortProgress(int32_t n, int32_t g0, int32_t gap, int32_t i)
{
    const int64_t next = Shrink(gap);
    const int64_t last = static_cast<int64_t>(n) - gap - 1;
    if (last == 0 || g0 == 0)
        return 0;
    // (gap - next) * 100 / g0 * i / last + 100 - gap * 100 / g0, kept exact as
    // one fraction so that an exact half goes to the even neighbour.
    const TWideInt denominator = TWideInt{g0} * last;
    const TWideInt numerator =
        TWideInt{gap - next} * 100 * i + TWideInt{100} * g0 * last - TWideInt{gap} * 100 * last;
    return static_cast<int>(DivideRoundHalfEven(numerator, denominator));
}

void sortf(TListFile& list, int32_t songTotal, const std::function<void(int percent)>& gauge)
{
    const int32_t n = songTotal;
    if (n < 2)
        return;  // nothing to compare: the file is neither read nor written
    // The records are compared where they lie in the list file's pages, and
    // an exchange swaps their places in its index: the same comparisons and
    // exchanges as reading and writing the records one by one, without a copy
    // or a system call per look.
    const int32_t g0 = Shrink(n);
    int32_t gap = n;
    bool exchanged;
    do {
        gap = std::max<int32_t>(Shrink(gap), 1);
        exchanged = false;
        for (int32_t i = 0; i + gap < n; ++i) {
            const int32_t j = i + gap;
            if (gauge)
                gauge(SortProgress(n, g0, gap, i));
            if (Greater(list.View(i), list.View(j))) {
                list.Exchange(i, j);
                exchanged = true;
            }
        }
    } while (gap != 1 || exchanged);
}

} // namespace pellucon
