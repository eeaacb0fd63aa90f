#include "songlist/ReadSong.h"

#include "formats/CodePage.h"
#include "formats/Rounding.h"
#include "formats/SongTexts.h"
#include "formats/Text.h"
#include "platform/File.h"
#include "platform/FolderListing.h"
#include "platform/IoError.h"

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

// Where a song file is opened from: the folder the walk holds open, and its path.
struct TSongSource {
    const std::string& folder;
    TOpenFolder& openFolder;
};

// Opens the song read-only; size is the listed size, or the open file's
// size when the listing gave none.
File OpenSong(const TSongSource& source, const TFolderEntry& entry, int64_t& size)
{
    File file = source.openFolder.OpenRead(entry.name, size);
    if (entry.size >= 0)
        size = entry.size;
    return file;
}

std::optional<TSongRecord> ReadMp3Song(TRunState& state, const TSongSource& source,
                                       const TFolderEntry& entry)
{
    const std::string& folder = source.folder;
    state.StatusPath = folder + entry.name;
    int64_t size = 0;
    const File file = OpenSong(source, entry, size);
    const TSongRead song = ReadSongTexts(file, size, TSongFileType::MP3);
    if (!song.isMpegAudio)
        return std::nullopt;
    ++state.SongCount;

    const std::string title = DecodeTagText(song.texts.title, state.CodePage);
    const std::string artist = DecodeTagText(song.texts.artist, state.CodePage);
    const std::string album = DecodeTagText(song.texts.album, state.CodePage);
    const std::string comment = DecodeTagText(song.texts.comment, state.CodePage);
    const unsigned bitRate = song.bitRate;
    const int64_t seconds = bitRate == 0 ? 0 : size * 8 / (int64_t{bitRate} * 1000);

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
    record.SetFileSize(size);
    return record;
}

TSongRecord ReadVqfSong(TRunState& state, const TSongSource& source, const TFolderEntry& entry)
{
    const std::string& folder = source.folder;
    ++state.SongCount;
    state.StatusPath = folder + entry.name;
    TSongRead song;
    int64_t size = 0;
    {
        const File file = OpenSong(source, entry, size);
        song = ReadSongTexts(file, size, TSongFileType::VQF);
    }
    // A bit rate of 0 has no duration: it shows as 00:00.
    const int64_t half = song.bitRate / 2;
    const int64_t seconds =
        half == 0 ? 0 : static_cast<int64_t>(DivideRoundHalfEven(DivideRoundHalfEven(size, 12000) * 48, half));

    const std::string album = DecodeTagText(song.texts.album, state.CodePage);
    const std::string stream = Stem(entry.name) + ".vql";

    TSongRecord record;
    record.SetText(TSongField::Folder, folder);
    record.SetText(TSongField::Author,
                   AuthorText(DecodeTagText(song.texts.artist, state.CodePage), album, state.ComposeAuthor));
    record.SetText(TSongField::Title, DecodeTagText(song.texts.title, state.CodePage));
    record.SetText(TSongField::Comment, DecodeTagText(song.texts.comment, state.CodePage));
    record.SetText(TSongField::Copyright, DecodeTagText(song.texts.copyright, state.CodePage));
    record.SetText(TSongField::Album, album);
    record.SetText(TSongField::FileName, folder + ListedName(state, entry));
    record.SetText(TSongField::Stream, stream);
    record.SetText(TSongField::SongType, "VQF");
    record.SetText(TSongField::TimeBps, TimeBpsText(seconds, song.bitRate));
    record.SetFileSize(size);
    return record;
}

} // namespace

bool IsSongCandidate(const TRunState& state, std::string_view name)
{
    const TSongFileType type = SongFileType(name);
    return (state.ScanMP3 && type == TSongFileType::MP3) ||
           (state.ScanVQF && type == TSongFileType::VQF);
}

namespace {

std::optional<TSongRecord> ReadSongFrom(TRunState& state, const TSongSource& source,
                                        const TFolderEntry& entry)
{
    const TSongFileType type = SongFileType(entry.name);
    std::optional<TSongRecord> record;
    if (state.ScanMP3 && type == TSongFileType::MP3)
        record = ReadMp3Song(state, source, entry);
    if (state.ScanVQF && type == TSongFileType::VQF)
        record = ReadVqfSong(state, source, entry);
    return record;
}

} // namespace

std::optional<TSongRecord> ReadSong(TRunState& state, TOpenFolder& folder, const TFolderEntry& entry)
{
    return ReadSongFrom(state, TSongSource{folder.path(), folder}, entry);
}

} // namespace pellucon
