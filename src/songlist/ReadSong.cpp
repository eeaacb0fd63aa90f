#include "songlist/ReadSong.h"

#include "formats/Rounding.h"
#include "formats/SongTexts.h"
#include "formats/Text.h"
#include "platform/File.h"
#include "platform/FolderListing.h"
#include "platform/IoError.h"
#include "songlist/SongProbe.h"
#include "text/CodePage.h"
#include "text/Utf8.h"

#include <charconv>
#include <exception>
#include <string_view>

namespace pellucon {

namespace {

// "[mm:ss,NNNkbit/s]", minutes and seconds at least two digits; the
// record's field cuts it to 18 characters.
class TimeBpsText {
public:
    TimeBpsText(int64_t seconds, unsigned bitRate)
    {
        char* p = text_;
        *p++ = '[';
        p = TwoDigits(p, seconds / 60);
        *p++ = ':';
        p = TwoDigits(p, seconds % 60);
        *p++ = ',';
        p = std::to_chars(p, text_ + sizeof text_, bitRate).ptr;
        for (const char c : std::string_view("kbit/s]"))
            *p++ = c;
        length_ = static_cast<std::size_t>(p - text_);
    }
    operator std::string_view() const { return {text_, length_}; }

private:
    // Decimal text with a leading "0" below 10: 4 gives "04", 100 gives "100".
    char* TwoDigits(char* p, int64_t value)
    {
        if (value >= 0 && value < 10)
            *p++ = '0';
        return std::to_chars(p, text_ + sizeof text_, value).ptr;
    }

    // "[", two 20-digit numbers, ":", ",", a 10-digit number, "kbit/s]".
    char text_[64];
    std::size_t length_ = 0;
};

// A tag text as the list shows it, in UTF-8: plain ASCII (most tags) as it
// stands, other texts decoded from the tag code page into the object.
class TShownText {
public:
    TShownText(std::string_view bytes, TCodePage page, bool unicode = false) : view_(bytes)
    {
        // A Unicode ID3v2 frame's text is UTF-8 already.
        if (!unicode && !IsAscii(bytes)) {
            decoded_ = DecodeTagText(bytes, page);
            view_ = decoded_;
        }
    }
    TShownText(const TShownText&) = delete;
    TShownText& operator=(const TShownText&) = delete;
    operator std::string_view() const { return view_; }

private:
    std::string decoded_;
    std::string_view view_;
};

// The author text: the artist, or "artist [album]" made in room.
std::string_view AuthorText(std::string_view artist, std::string_view album, bool composeAuthor, std::string& room)
{
    if (!composeAuthor || album.empty())
        return artist;
    room.assign(artist).append(" [").append(album).append("]");
    return room;
}

// folder + name in a buffer of the thread's own: the run's thread reads one
// song at a time, and the buffer keeps its room from song to song.
std::string_view Joined(std::string_view folder, std::string_view name)
{
    thread_local std::string joined;
    joined.assign(folder).append(name);
    return joined;
}

// The file name that the record shows: the short name only for the text list.
const std::string& ListedName(const TRunState& state, const TFolderEntry& entry)
{
    return state.TextList && !entry.shortName.empty() ? entry.shortName : entry.name;
}

// The name without its last four characters (".vqf").
std::string_view Stem(std::string_view name) { return name.substr(0, name.size() >= 4 ? name.size() - 4 : 0); }

bool ReadMp3Song(TRunState& state, const std::string& folder, const TFolderEntry& entry, const TSongProbe& probe,
                 TSongRecord& record)
{
    state.StatusPath.assign(folder).append(entry.name);
    const TSongRead& song = probe.Read;
    // A file that failed before it was accepted ends the run uncounted.
    if (probe.Error && !song.isMpegAudio)
        std::rethrow_exception(probe.Error);
    if (!song.isMpegAudio)
        return false;
    ++state.SongCount;
    if (probe.Error)
        std::rethrow_exception(probe.Error);

    // Without an ID3v2 tag these are the ID3v1 texts themselves, uncopied.
    TSongTexts chosen;
    const TSongTexts& texts =
        song.id3v2.found ? (chosen = SongTextsByOrder(song, state.TagOrder)) : song.texts;
    const TShownText title(texts.title, state.CodePage, texts.unicode.title);
    const TShownText artist(texts.artist, state.CodePage, texts.unicode.artist);
    const TShownText album(texts.album, state.CodePage, texts.unicode.album);
    const TShownText comment(texts.comment, state.CodePage, texts.unicode.comment);

    std::string composed;
    std::string_view author = AuthorText(artist, album, state.ComposeAuthor, composed);
    if (author.empty())
        author = "Unknown artist";
    const std::string_view fileName = Joined(folder, ListedName(state, entry));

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
    return true;
}

void ReadVqfSong(TRunState& state, const std::string& folder, const TFolderEntry& entry, const TSongProbe& probe,
                 TSongRecord& record)
{
    ++state.SongCount;
    state.StatusPath.assign(folder).append(entry.name);
    if (probe.Error)
        std::rethrow_exception(probe.Error);
    const TSongRead& song = probe.Read;
    const int64_t size = probe.Size;
    // A bit rate of 0 has no duration: it shows as 00:00.
    const int64_t half = song.bitRate / 2;
    const int64_t seconds =
        half == 0 ? 0 : static_cast<int64_t>(DivideRoundHalfEven(DivideRoundHalfEven(size, 12000) * 48, half));

    const TShownText album(song.texts.album, state.CodePage);
    const TShownText artist(song.texts.artist, state.CodePage);
    std::string composed;

    record.SetText(TSongField::Folder, folder);
    record.SetText(TSongField::Author, AuthorText(artist, album, state.ComposeAuthor, composed));
    record.SetText(TSongField::Title, TShownText(song.texts.title, state.CodePage));
    record.SetText(TSongField::Comment, TShownText(song.texts.comment, state.CodePage));
    record.SetText(TSongField::Copyright, TShownText(song.texts.copyright, state.CodePage));
    record.SetText(TSongField::Album, album);
    record.SetText(TSongField::FileName, Joined(folder, ListedName(state, entry)));
    record.SetText(TSongField::Stream, Joined(Stem(entry.name), ".vql"));
    record.SetText(TSongField::SongType, "VQF");
    record.SetText(TSongField::TimeBps, TimeBpsText(seconds, song.bitRate));
    record.SetFileSize(size);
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

bool ReadSong(TRunState& state, const std::string& folder, const TFolderEntry& entry, const TSongProbe& probe,
              TSongRecord& record)
{
    switch (CandidateType(state, entry.name)) {
    case TSongFileType::MP3: return ReadMp3Song(state, folder, entry, probe, record);
    case TSongFileType::VQF: ReadVqfSong(state, folder, entry, probe, record); return true;
    case TSongFileType::Neither: break;
    }
    return false;
}

std::optional<TSongRecord> ReadSong(TRunState& state, const std::string& folder,
                                    const TFolderEntry& entry, const TSongProbe& probe)
{
    TSongRecord record;
    if (!ReadSong(state, folder, entry, probe, record))
        return std::nullopt;
    return record;
}

std::optional<TSongRecord> ReadSong(TRunState& state, const TFolderHandle& folder, const TFolderEntry& entry)
{
    const TSongFileType type = CandidateType(state, entry.name);
    if (type == TSongFileType::Neither)
        return std::nullopt;
    return ReadSong(state, folder.path(), entry, ProbeSong(type, folder, entry));
}

} // namespace pellucon
