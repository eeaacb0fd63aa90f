#include "formats/Vqf.h"

#include "formats/BigEndian.h"
#include "formats/Rounding.h"

#include "platform/IoError.h"
#include "platform/SafeWriter.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace pellucon {

namespace {

// Reads the header front to back. The many one-byte and four-byte fields
// come out of the blocks the byte source reads, not a system call each.
class HeaderCursor {
public:
    explicit HeaderCursor(const TFileBytes& bytes) : bytes_(bytes), size_(bytes.size()) {}

    void skip(int64_t n) { pos_ += n; }

    unsigned char byte()
    {
        unsigned char b = 0;
        read(&b, 1);
        return b;
    }

    int32_t length()
    {
        unsigned char b[4];
        read(b, sizeof b);
        return BigEndianToInt(b);
    }

    // A text of the given length; 0 or less reads nothing. A length past the
    // end fails before a buffer of that size exists.
    std::string text(int32_t n)
    {
        if (n <= 0)
            return {};
        if (pos_ > size_ || n > size_ - pos_)
            throw EInOutError(kIoReadBeyondEnd, bytes_.path());
        std::string out(static_cast<std::size_t>(n), '\0');
        read(out.data(), out.size());
        return out;
    }

private:
    void read(void* out, std::size_t n)
    {
        bytes_.readAt(pos_, out, n);
        pos_ += static_cast<int64_t>(n);
    }

    const TFileBytes& bytes_;
    int64_t size_;
    int64_t pos_ = 0;
};

// Reads of the header by the file form go in blocks of this size.
constexpr std::size_t kHeaderBlock = 4096;

void AppendBigEndian(std::string& out, uint32_t value)
{
    const auto b = IntToBigEndian(value);
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
}

void AppendWord(std::string& out, unsigned char lowByte)
{
    out.append(3, '\0');
    out.push_back(static_cast<char>(lowByte));
}

void AppendChunk(std::string& out, const char (&id)[5], const std::string& text)
{
    out.append(id, 4);
    AppendBigEndian(out, static_cast<uint32_t>(text.size()));
    out.append(text);
}

std::string BuildHeader(const TVqfHeader& asRead, const TVqfHeader& toWrite, int64_t length)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(length) + 4);
    out.append("TWIN97012000");
    AppendBigEndian(out, static_cast<uint32_t>(length));
    out.append("COMM");
    AppendWord(out, asRead.CommSizeByte);
    AppendWord(out, toWrite.ChannelByte == 1 ? 1 : 0);
    AppendWord(out, static_cast<unsigned char>(asRead.BitRate & 0xFE));
    AppendWord(out, asRead.SampleRateByte);
    AppendWord(out, 0);
    AppendChunk(out, "NAME", toWrite.Title);
    AppendChunk(out, "COMT", toWrite.Comment);
    AppendChunk(out, "(c) ", toWrite.Copyright);
    if (toWrite.HasFileChunk)
        AppendChunk(out, "FILE", toWrite.FileText);
    AppendChunk(out, "AUTH", toWrite.Author);
    if (toWrite.HasAlbumChunk)
        AppendChunk(out, "ALBM", toWrite.Album);
    return out;
}

// pos * 100 / size, rounded to the nearest integer, ties to even; 0..100.
int Percent(int64_t pos, int64_t size)
{
    if (size <= 0)
        return 100;
    pos = std::clamp<int64_t>(pos, 0, size);
    return static_cast<int>(DivideRoundHalfEven(TWideInt{pos} * 100, size));
}

constexpr std::size_t kBlockSize = 32768;
// How much of the copy is written before its write-out to the disk is started,
// so that the final flush has little left to wait for.
constexpr int64_t kWriteBehind = 8 << 20;

// The copy is written in whole 32768-byte windows at offsets that are
// multiples of 32768, whatever the header's length: the page cache then keeps
// it in large pages, and the copying takes about two thirds of the time that
// writes straddling those offsets take. The window is the block buffer; each
// block of the file is read into the window's free end and, once that is full
// and written, into its start. A window written short is "Disk Full".
class AlignedCopyWriter {
public:
    explicit AlignedCopyWriter(File& copy) : copy_(copy), window_(std::make_unique<unsigned char[]>(kBlockSize)) {}

    // The new header, at the start of the copy; a short write is "Disk full".
    void putHeader(const std::string& header)
    {
        for (std::size_t done = 0; done < header.size();) {
            const std::size_t n = std::min(header.size() - done, kBlockSize - fill_);
            std::memcpy(window_.get() + fill_, header.data() + done, n);
            fill_ += n;
            done += n;
            if (fill_ == kBlockSize) {
                copy_.writeAt(base_, window_.get(), kBlockSize);
                advance();
            }
        }
    }

    // Reads up to one block of the file from readPos, writing every window it
    // fills. Answers the bytes read; *shortWrite tells that a window was
    // written short (the copy then lacks bytes that were read).
    std::size_t copyBlock(const File& source, int64_t readPos, bool* shortWrite)
    {
        std::size_t got = 0;
        while (got < kBlockSize) {
            const std::size_t want = std::min(kBlockSize - got, kBlockSize - fill_);
            const std::size_t n = source.readSomeAt(readPos + static_cast<int64_t>(got), window_.get() + fill_, want);
            fill_ += n;
            got += n;
            if (fill_ == kBlockSize) {
                if (copy_.writeSomeAt(base_, window_.get(), kBlockSize) < kBlockSize) {
                    *shortWrite = true;
                    return got;
                }
                advance();
            }
            if (n < want)
                break;
        }
        return got;
    }

    // Writes what the last window holds; false when written short.
    bool finish() { return fill_ == 0 || copy_.writeSomeAt(base_, window_.get(), fill_) == fill_; }

    // The end of the bytes written so far.
    int64_t written() const { return base_; }

private:
    void advance()
    {
        base_ += static_cast<int64_t>(kBlockSize);
        fill_ = 0;
    }

    File& copy_;
    std::unique_ptr<unsigned char[]> window_;
    int64_t base_ = 0;      // copy offset of the window, a multiple of kBlockSize
    std::size_t fill_ = 0;  // bytes of the window that hold data
};

void RewriteThroughCopy(TWritableFile& song, int64_t oldLength, const std::string& header,
                        const VqfProgress& progress, const std::function<void(SafeWriteStep)>& stepHook)
{
    // The copy is made by the safe writer in the folder the song was opened
    // in and read from the song's own descriptor: a song reached through the
    // user's own link has the link's target replaced, keeping its owner, group
    // and permissions, and nothing is looked up by its path again.
    SafeWriteOptions options;
    options.writeBehind = 0;  // the copy starts its own write-out below
    options.stepHook = stepHook;
    SafeWriter writer(song, std::move(options));
    const File& source = song.file();
    const std::string& path = song.path();
    const int64_t size = source.size();
    File& copy = writer.file();

    AlignedCopyWriter out(copy);
    out.putHeader(header);
    int64_t readPos = oldLength + 4;
    int64_t flushedTo = 0;
    for (;;) {
        bool shortWrite = false;
        const std::size_t got = out.copyBlock(source, readPos, &shortWrite);
        readPos += static_cast<int64_t>(got);
        const bool last = got < kBlockSize;
        if (last && !shortWrite)
            shortWrite = !out.finish();
        if (progress)
            progress(Percent(readPos, size));
        if (shortWrite)
            throw EInOutError(kIoDiskFull, "Disk Full", path);
        if (last)
            break;
        if (out.written() - flushedTo >= kWriteBehind) {
            // Only a hint to start writing; the commit's flush is the guarantee.
            ::sync_file_range(copy.fd(), flushedTo, out.written() - flushedTo, SYNC_FILE_RANGE_WRITE);
            flushedTo = out.written();
        }
    }
    // The copy is on the disk before it takes the file's place in one step.
    writer.Commit();
}

// The new header over the old one of the same length. A write that stops
// short (a full disk, a file size limit) gets the old bytes back, so that the
// song is never left with half a header.
void RewriteInPlace(File& song, const std::string& header)
{
    std::string old(header.size(), '\0');
    old.resize(song.readSomeAt(0, old.data(), old.size()));
    const std::size_t written = song.writeSomeAt(0, header.data(), header.size());
    if (written == header.size())
        return;
    song.writeSomeAt(0, old.data(), std::min(written, old.size()));
    throw EInOutError(kIoDiskFull, song.path());
}

} // namespace

std::string RenderVqfHeader(const TVqfHeader& asRead, const TVqfHeader& toWrite)
{
    return BuildHeader(asRead, toWrite, VqfHeaderLength(toWrite));
}

TVqfHeader ReadVqfHeader(const File& file)
{
    return ReadVqfHeader(TFileBytes(file, file.size(), kHeaderBlock));
}

TVqfHeader ReadVqfHeader(const TFileBytes& bytes)
{
    TVqfHeader h;
    HeaderCursor in(bytes);
    in.skip(23);
    h.CommSizeByte = in.byte();
    in.skip(3);
    h.ChannelByte = in.byte();
    in.skip(3);
    h.BitRate = static_cast<uint8_t>(in.byte() & 0xFE);
    in.skip(3);
    h.SampleRateByte = in.byte();
    in.skip(8); // fourth COMM word, "NAME"
    h.Title = in.text(in.length());
    in.skip(4);
    h.Comment = in.text(in.length());
    in.skip(4);
    h.Copyright = in.text(in.length());
    // The optional chunks are told by their first letter only.
    unsigned char first = in.byte();
    if (first == 'F') {
        in.skip(3);
        h.FileText = in.text(in.length());
        h.HasFileChunk = true;
        first = in.byte();
    }
    in.skip(3);
    h.Author = in.text(in.length());
    first = in.byte();
    if (first == 'A') {
        in.skip(3);
        h.Album = in.text(in.length());
        h.HasAlbumChunk = true;
        in.byte();
    }
    return h;
}

int64_t VqfHeaderLength(const TVqfHeader& header)
{
    int64_t length = 36;
    for (const std::string* text : {&header.Title, &header.Comment, &header.Copyright, &header.Author})
        length += 8 + static_cast<int64_t>(text->size());
    if (header.HasFileChunk)
        length += 8 + static_cast<int64_t>(header.FileText.size());
    if (header.HasAlbumChunk)
        length += 8 + static_cast<int64_t>(header.Album.size());
    return length;
}

void RewriteVqfHeader(TWritableFile& song, const TVqfHeader& asRead, const TVqfHeader& toWrite,
                      const VqfProgress& progress, const std::function<void(SafeWriteStep)>& stepHook)
{
    const int64_t oldLength = VqfHeaderLength(asRead);
    const int64_t newLength = VqfHeaderLength(toWrite);
    if (newLength > std::numeric_limits<int32_t>::max())
        throw std::length_error("VQF header texts too long");
    const std::string header = BuildHeader(asRead, toWrite, newLength);
    if (newLength == oldLength)
        RewriteInPlace(song.file(), header);
    else
        RewriteThroughCopy(song, oldLength, header, progress, stepHook);
}

void RewriteVqfHeader(const std::string& path, const TVqfHeader& asRead, const TVqfHeader& toWrite,
                      const VqfProgress& progress)
{
    TWritableFile song = TWritableFile::Open(path);
    RewriteVqfHeader(song, asRead, toWrite, progress);
    song.file().close();
}

} // namespace pellucon
