#include "songlist/ReadSong.h"

#include "formats/Cp1251.h"
#include "formats/Id3v1.h"
#include "formats/Mpeg.h"
#include "formats/Text.h"
#include "formats/Vqf.h"
#include "platform/File.h"

#include <string_view>

namespace pellucon {

namespace {

// Decimal text with a leading "0" below 10: 4 gives "04", 100 gives "100".
std::string TwoDigits(int64_t value)
{
    std::string text = std::to_string(value);
    if (text.size() < 2)
        text.insert(0, "0");
    return text;
}

// "[mm:ss,NNNkbit/s]"; the record's field cuts it to 18 characters.
std::string TimeBpsText(int64_t seconds, unsigned bitRate)
{
    return "[" + TwoDigits(seconds / 60) + ":" + TwoDigits(seconds % 60) + "," +
           std::to_string(bitRate) + "kbit/s]";
}

// n / d rounded to the nearest integer, an exact half to the even neighbour
// (n >= 0, d > 0).
int64_t DivideRoundHalfEven(int64_t n, int64_t d)
{
    const int64_t q = n / d;
    const int64_t twiceRest = (n % d) * 2;
    if (twiceRest > d || (twiceRest == d && (q % 2) != 0))
        return q + 1;
    return q;
}

std::string AuthorText(const std::string& artist, const std::string& album, bool composeAuthor)
{
    if (composeAuthor && !album.empty())
        return artist + " [" + album + "]";
    return artist;
}

// The file name that the record shows: the short name only for the text list.
const std::string& ListedName(const TRunState& state, const TFolderEntry& entry)
{
    return state.TextList && !entry.shortName.empty() ? entry.shortName : entry.name;
}

// The name without its last four characters (".vqf").
std::string Stem(const std::string& name)
{
    return name.substr(0, name.size() >= 4 ? name.size() - 4 : 0);
}

std::optional<TSongRecord> ReadMp3Song(TRunState& state, const std::string& folder,
                                       const TFolderEntry& entry)
{
    state.StatusPath = folder + entry.name;
    const File file = File::OpenRead(state.StatusPath);
    if (!IsMpegAudio(file, entry.size))
        return std::nullopt;
    ++state.SongCount;

    std::string title, artist, album, comment;
    TId3v1Tag tag;
    if (ReadId3v1Tag(file, entry.size, tag)) {
        title = Cp1251ToUtf8(TrimTagField(tag.Title()));
        artist = Cp1251ToUtf8(TrimTagField(tag.Artist()));
        album = Cp1251ToUtf8(TrimTagField(tag.Album()));
        comment = Cp1251ToUtf8(TrimTagField(tag.Comment()));
    }
    const unsigned bitRate = GetBitRate(file);
    const int64_t seconds = bitRate == 0 ? 0 : entry.size * 8 / (int64_t{bitRate} * 1000);

    std::string author = AuthorText(artist, album, state.ComposeAuthor);
    if (author.empty())
        author = "Unknown artist";
    const std::string fileName = folder + ListedName(state, entry);

    TSongRecord record;
    record.SetText(TSongField::Folder, folder);
    record.SetText(TSongField::Author, author);
    record.SetText(TSongField::Album, album);
    record.SetText(TSongField::Title, title);
    record.SetText(TSongField::FileName, fileName);
    record.SetText(TSongField::Stream, fileName);
    record.SetText(TSongField::SongType, "MP3");
    record.SetText(TSongField::Copyright, "");
    record.SetText(TSongField::Comment, comment);
    record.SetText(TSongField::TimeBps, TimeBpsText(seconds, bitRate));
    record.SetFileSize(entry.size);
    return record;
}

TSongRecord ReadVqfSong(TRunState& state, const std::string& folder, const TFolderEntry& entry)
{
    ++state.SongCount;
    state.StatusPath = folder + entry.name;
    TVqfHeader header;
    {
        const File file = File::OpenRead(state.StatusPath);
        header = ReadVqfHeader(file);
    }
    // A bit rate of 0 has no duration: it shows as 00:00.
    const int64_t half = header.BitRate / 2;
    const int64_t seconds =
        half == 0 ? 0 : DivideRoundHalfEven(DivideRoundHalfEven(entry.size, 12000) * 48, half);

    const std::string album = Cp1251ToUtf8(header.Album);
    const std::string stream = Stem(entry.name) + ".vql";

    TSongRecord record;
    record.SetText(TSongField::Folder, folder);
    record.SetText(TSongField::Author,
                   AuthorText(Cp1251ToUtf8(header.Author), album, state.ComposeAuthor));
    record.SetText(TSongField::Title, Cp1251ToUtf8(header.Title));
    record.SetText(TSongField::Comment, Cp1251ToUtf8(header.Comment));
    record.SetText(TSongField::Copyright, Cp1251ToUtf8(header.Copyright));
    record.SetText(TSongField::Album, album);
    record.SetText(TSongField::FileName, folder + ListedName(state, entry));
    record.SetText(TSongField::Stream, stream);
    record.SetText(TSongField::SongType, "VQF");
    record.SetText(TSongField::TimeBps, TimeBpsText(seconds, header.BitRate));
    record.SetFileSize(entry.size);

    // The HTML list links to this file; it names the song's full path.
    if (!state.TextList) {
        File link = File::Create(state.OutputDir + stream);
        link.writeAt(0, state.StatusPath.data(), state.StatusPath.size());
        link.close();
    }
    return record;
}

} // namespace

bool IsSongCandidate(const TRunState& state, std::string_view name)
{
    const TSongFileType type = SongFileType(name);
    return (state.ScanMP3 && type == TSongFileType::MP3) ||
           (state.ScanVQF && type == TSongFileType::VQF);
}

std::optional<TSongRecord> ReadSong(TRunState& state, const std::string& folder,
                                    const TFolderEntry& entry)
{
    const TSongFileType type = SongFileType(entry.name);
    std::optional<TSongRecord> record;
    if (state.ScanMP3 && type == TSongFileType::MP3)
        record = ReadMp3Song(state, folder, entry);
    if (state.ScanVQF && type == TSongFileType::VQF)
        record = ReadVqfSong(state, folder, entry);
    return record;
}

} // namespace pellucon
