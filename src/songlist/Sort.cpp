#include "songlist/Sort.h"

#include "formats/Rounding.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pellucon {

namespace {

// The short string of field at record bytes p, as Text() reads it (a count
// above the capacity, from a damaged record, reads as the capacity).
inline std::string_view FieldAt(const unsigned char* p, std::size_t offset, std::size_t capacity)
{
    const std::size_t count = std::min<std::size_t>(p[offset], capacity);
    return {reinterpret_cast<const char*>(p + offset + 1), count};
}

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

struct KeyField {
    TSongField field;
    std::size_t offset;
    std::size_t capacity;
    unsigned longFlag;  // a long folder is compared whole
};

// The sort key fields, in the order they decide.
const std::array<KeyField, 4>& SortKey()
{
    static const std::array<KeyField, 4> key = [] {
        std::array<KeyField, 4> k{};
        const TSongField fields[] = {TSongField::Folder, TSongField::Author, TSongField::Title,
                                     TSongField::SongType};
        for (std::size_t n = 0; n < k.size(); ++n)
            k[n] = {fields[n], TSongRecord::Offset(fields[n]), TSongRecord::Capacity(fields[n]),
                    TSongRecord::LongFlag(fields[n])};
        return k;
    }();
    return key;
}

// whole(record bytes, field) gives a long path's whole text.
template <class Whole>
bool BytesGreater(const std::array<KeyField, 4>& key, const unsigned char* a, const unsigned char* b,
                  const Whole& whole)
{
    const auto text = [&](const unsigned char* p, const KeyField& f) {
        return (p[TSongRecord::kLongFlagsOffset] & f.longFlag) != 0 ? whole(p, f.field)
                                                                     : FieldAt(p, f.offset, f.capacity);
    };
    for (const KeyField& f : key) {
        if (const int c = CompareBytes(text(a, f), text(b, f)); c != 0)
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

bool SongRecordGreater(const TSongRecord& a, const TSongRecord& b)
{
    return BytesGreater(SortKey(), a.bytes.data(), b.bytes.data(),
                        [&](const unsigned char* p, TSongField field) {
                            return (p == a.bytes.data() ? a : b).WholeText(field);
                        });
}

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
    const std::array<KeyField, 4>& key = SortKey();
    // The records are compared where they lie in the file's pages, and an
    // exchange rewrites both in place: the same comparisons and exchanges as
    // reading and writing them one by one, without a copy or a system call
    // per look. Nothing is appended meanwhile, so the pages stay put.
    const unsigned char* const base = list.RecordBytes(0);
    list.RecordBytes(n - 1);  // the whole list must be there
    const auto record = [base](int32_t index) {
        return base + static_cast<std::size_t>(index) * kSongRecordSize;
    };
    const auto whole = [&list](const unsigned char* p, TSongField field) { return list.WholeText(p, field); };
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
            if (BytesGreater(key, record(i), record(j), whole)) {
                list.Exchange(i, j);
                exchanged = true;
            }
        }
    } while (gap != 1 || exchanged);
}

} // namespace pellucon
