/*
 * Runs IsMpegAudio and then GetBitRate over the same in-memory file and bounds both their results
 * and the number of bytes each may read.
 */
#include "FuzzFile.h"
#include "formats/Mpeg.h"
#include "platform/IoError.h"

using namespace pellucon;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    File file = fuzz::FileWith(data, size);
    bool accepted = false;
    try {
        accepted = IsMpegAudio(file, static_cast<int64_t>(size));
    } catch (const EInOutError&) {
        fuzz::Require(false); // every offset it reads lies inside 128 bytes
    }
    fuzz::Require(file.bytesRead() <= 6);
    if (size < 128)
        fuzz::Require(!accepted && file.bytesRead() == 0);

    // The file's count runs on from the first check, so it is subtracted to hold GetBitRate alone
    // to 13 bytes.
    const uint64_t before = file.bytesRead();
    try {
        const uint16_t rate = GetBitRate(file);
        fuzz::Require(rate <= 384 && rate % 8 == 0);
    } catch (const EInOutError& e) {
        fuzz::Require(e.code() == kIoReadBeyondEnd);
    }
    fuzz::Require(file.bytesRead() - before <= 13);
    return 0;
}
