#include "songlist/ListWriters.h"

#include "songlist/BufferedOutput.h"
#include "text/DosCodePage.h"
#include "text/NameDisplay.h"

#include <algorithm>
#include <charconv>

namespace pellucon {

namespace {

// The fixed lines, in code page 437/866 box-drawing bytes.
std::string Repeat(std::size_t n, unsigned char byte) { return std::string(n, static_cast<char>(byte)); }

const std::string& TopRule()
{
    static const std::string line = Repeat(19, 0xCD) + Repeat(1, 0xD1) + Repeat(39, 0xCD) +
                                    Repeat(1, 0xD1) + Repeat(19, 0xCD);
    return line;
}

const std::string& BannerStart()
{
    static const std::string line = "  " + Repeat(4, 0xB0) + Repeat(4, 0xB1) + Repeat(4, 0xB2) +
                                    Repeat(4, 0xDB) + " " + Repeat(1, 0xB3) + " ";
    return line;
}

const std::string& BannerEnd()
{
    static const std::string line = " " + Repeat(1, 0xB3) + " " + Repeat(4, 0xDB) + Repeat(4, 0xB2) +
                                    Repeat(4, 0xB1) + Repeat(4, 0xB0);
    return line;
}

const std::string& BottomRule()
{
    static const std::string line = Repeat(19, 0xC4) + Repeat(1, 0xC1) + Repeat(39, 0xC4) +
                                    Repeat(1, 0xC1) + Repeat(19, 0xC4);
    return line;
}

constexpr std::string_view kColumnHeading =
    "File Name       Size   Description of song                      Properties";

const std::string& HeadingRule()
{
    static const std::string line = Repeat(79, 0xCD);
    return line;
}

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kLineWidth = 79;
constexpr std::size_t kAuthorWidth = 37;
constexpr std::size_t kDescriptionWidth = 38;
constexpr std::size_t kFileNameWidth = 14;
constexpr std::size_t kSizeWidth = 7;
constexpr std::size_t kTimeBpsWidth = 17;

// Cuts text to width bytes, or pads it with blanks to width.
void FitTo(std::string& text, std::size_t width) { text.resize(width, ' '); }

void PutRightAligned(BufferedOutput& out, std::string_view text, std::size_t width)
{
    for (std::size_t n = text.size(); n < width; ++n)
        out.Put(' ');
    out.Put(text);
}

// A record text in the list's DOS code page (866 beside Windows-1251, 437
// beside Windows-1252). A file name is read as every name is shown (its
// bytes that are no UTF-8 in the tag code page). Control characters (a CR or
// LF would split the row, an ESC reach the reader's terminal) become "?",
// one byte for one, so columns stay put.
std::string ToDosText(std::string_view text, TCodePage page)
{
    std::string scratch;
    std::string dos = Utf8ToDosCodePage(NameAsUtf8(text, page, scratch), page);
    for (char& c : dos) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    }
    return dos;
}

struct TRowWidths {
    std::size_t gap = 2;                          // blanks between size and description
    std::size_t description = kDescriptionWidth;
    std::size_t timeBps = kTimeBpsWidth;          // the most of the time text shown
};

// A size wider than its 7 columns (10,000,000 bytes and more) takes the
// second blank after it, then columns of the description; a time text wider
// than its 17 ("[100:00,128kbit/s]") takes columns of the description too.
// Rows whose texts fit keep the fixed columns; no row is wider than the page.
TRowWidths RowWidths(std::size_t sizeLength, std::size_t timeLength)
{
    TRowWidths widths;
    std::size_t over = sizeLength > kSizeWidth ? sizeLength - kSizeWidth : 0;
    const std::size_t fromGap = std::min<std::size_t>(over, 1);
    widths.gap -= fromGap;
    over -= fromGap;
    if (timeLength > kTimeBpsWidth)
        over += timeLength - kTimeBpsWidth;
    const std::size_t fromDescription = std::min(over, kDescriptionWidth);
    widths.description -= fromDescription;
    over -= fromDescription;
    widths.timeBps = timeLength > over ? timeLength - over : 0;
    return widths;
}

} // namespace

void TEXTwrite(TRunState& state, TListFile& list, bool headers)
{
    state.SongCount = 0;
    BufferedOutput out(state.OutputDir + "songs.bbs");

    const int32_t count = list.Count();
    for (int32_t index = 0; index < count; ++index) {
        ++state.SongCount;
        // The texts where they lie in the list file: no copy of the record.
        const TStoredTexts record = list.View(index).Texts();
        std::string author = ToDosText(record.Text(TSongField::Author), state.CodePage);
        std::string title = ToDosText(record.Text(TSongField::Title), state.CodePage);
        // The bare file name (the part after the last "/"), encoded on its
        // own: a folder whose bytes are no UTF-8 does not change how the
        // name itself is read.
        std::string_view path = record.WholeText(TSongField::FileName);
        if (const std::size_t slash = path.rfind('/'); slash != std::string_view::npos)
            path.remove_prefix(slash + 1);
        std::string fileName = ToDosText(path, state.CodePage);

        // The author is cut or padded only where it changes: the first song
        // of an over-long author shows it cut, the later ones in full.
        if (author != state.LastAuthor) {
            state.LastAuthor = author;
            FitTo(author, kAuthorWidth);
            if (headers) {
                out.Put(kLineEnd);
                out.Put(TopRule());
                out.Put(kLineEnd);
                out.Put(BannerStart());
                out.Put(author);
                out.Put(BannerEnd());
                out.Put(kLineEnd);
                out.Put(BottomRule());
                out.Put(kLineEnd);
                out.Put(kColumnHeading);
                out.Put(kLineEnd);
                out.Put(HeadingRule());
                out.Put(kLineEnd);
            }
        }

        author.erase(author.find_last_not_of(' ') + 1);
        if (!headers)
            title = author + ": " + title;
        // A name longer than its field goes on a line of its own (cut to the
        // line's width), and the row's name field stays blank: no line is
        // wider than the page.
        if (fileName.size() > kFileNameWidth) {
            if (fileName.size() > kLineWidth)
                fileName.resize(kLineWidth);
            out.Put(fileName);
            out.Put(kLineEnd);
            fileName.clear();
        }
        FitTo(fileName, kFileNameWidth);

        char sizeBytes[24];
        const auto sizeEnd = std::to_chars(sizeBytes, sizeBytes + sizeof sizeBytes, record.FileSize()).ptr;
        const std::string_view size(sizeBytes, static_cast<std::size_t>(sizeEnd - sizeBytes));
        const std::string_view timeBps = record.Text(TSongField::TimeBps);
        const TRowWidths widths = RowWidths(size.size(), timeBps.size());
        FitTo(title, widths.description);
        out.Put(fileName);
        PutRightAligned(out, size, kSizeWidth);
        out.Put(std::string_view("  ", widths.gap));
        out.Put(title);
        out.Put(' ');
        // Only a time text wider than the whole rest of the row is cut.
        PutRightAligned(out, timeBps.substr(0, widths.timeBps), kTimeBpsWidth);
        out.Put(kLineEnd);
    }
    out.Close();
}

} // namespace pellucon
