#include "songlist/ReadSong.h"

#include "formats/CodePage.h"
#include "formats/Rounding.h"
#include "formats/SongTexts.h"
#include "formats/Text.h"
#include "platform/File.h"
#include "platform/FolderListing.h"
#include "platform/IoError.h"
#include "songlist/SongProbe.h"

#include <exception>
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

std::optional<TSongRecord> ReadMp3Song(TRunState& state, const std::string& folder,
                                       const TFolderEntry& entry, const TSongProbe& probe)
{
    state.StatusPath = folder + entry.name;
    const TSongRead& song = probe.Read;
    // A file that failed before it was accepted ends the run uncounted.
    if (probe.Error && !song.isMpegAudio)
        std::rethrow_exception(probe.Error);
    if (!song.isMpegAudio)
        return std::nullopt;
    ++state.SongCount;
    if (probe.Error)
        std::rethrow_exception(probe.Error);

    const std::string title = DecodeTagText(song.texts.title, state.CodePage);
    const std::string artist = DecodeTagText(song.texts.artist, state.CodePage);
    const std::string album = DecodeTagText(song.texts.album, state.CodePage);
    const std::string comment = DecodeTagText(song.texts.comment, state.CodePage);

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
    record.SetText(TSongField::TimeBps, TimeBpsText(song.seconds, song.bitRate));
    record.SetFileSize(probe.Size);
    return record;
}

TSongRecord ReadVqfSong(TRunState& state, const std::string& folder, const TFolderEntry& entry,
                        const TSongProbe& probe)
{
    ++state.SongCount;
    state.StatusPath = folder + entry.name;
    if (probe.Error)
        std::rethrow_exception(probe.Error);
    const TSongRead& song = probe.Read;
    const int64_t size = probe.Size;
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

TSongFileType CandidateType(const TRunState& state, std::string_view name)
{
    const TSongFileType type = SongFileType(name);
    if ((state.ScanMP3 && type == TSongFileType::MP3) || (state.ScanVQF && type == TSongFileType::VQF))
        return type;
    return TSongFileType::Neither;
}

bool IsSongCandidate(const TRunState& state, std::string_view name)
{
    return CandidateType(state, name) != TSongFileType::Neither;
}

TSongProbe ProbeSong(TSongFileType type, const TFolderHandle& folder, const TFolderEntry& entry) noexcept
{
    return ProbeSong(type, [&](int64_t& size) {
        File file = folder.OpenRead(entry.name, size);
        if (entry.size >= 0)
            size = entry.size;
        return file;
    });
}

std::optional<TSongRecord> ReadSong(TRunState& state, const std::string& folder,
                                    const TFolderEntry& entry, const TSongProbe& probe)
{
    switch (CandidateType(state, entry.name)) {
    case TSongFileType::MP3: return ReadMp3Song(state, folder, entry, probe);
    case TSongFileType::VQF: return ReadVqfSong(state, folder, entry, probe);
    case TSongFileType::Neither: break;
    }
    return std::nullopt;
}

std::optional<TSongRecord> ReadSong(TRunState& state, const TFolderHandle& folder, const TFolderEntry& entry)
{
    const TSongFileType type = CandidateType(state, entry.name);
    if (type == TSongFileType::Neither)
        return std::nullopt;
    return ReadSong(state, folder.path(), entry, ProbeSong(type, folder, entry));
}

} // namespace pellucon
