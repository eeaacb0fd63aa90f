#include "FuzzFile.h"
#include "formats/Vqf.h"
#include "platform/IoError.h"

using namespace pellucon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    File file = fuzz::FileWith(data, size);
    try {
        const TVqfHeader h = ReadVqfHeader(file);
        // What was read lies inside the file: the texts end at length + 4,
        // and the byte behind them was read as well.
        fuzz::Require(VqfHeaderLength(h) + 5 <= static_cast<int64_t>(size));
        fuzz::Require((h.BitRate & 1) == 0);
    } catch (const EInOutError& e) {
        fuzz::Require(e.code() == kIoReadBeyondEnd);
    }
    return 0;
}
