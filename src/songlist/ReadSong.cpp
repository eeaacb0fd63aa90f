/*
 * Turns a folder entry and its probe into the texts of one list row. The name and the run's scan
 * switches choose the MP3 or VQF reader, which updates the run state, raises an error kept in the
 * probe, and then sets the views of a TListedSong. Those views point into the probe, the folder,
 * the entry or the song's own strings, so all of these must outlive them. Probing leaves the run
 * state unchanged and can happen earlier, while ReadSong changes the count and status path and
 * belongs at the song's turn.
 */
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
    // Writes straight into text_, with no heap use. 245 seconds at 128 gives 245 / 60 = 4 and 245
    // % 60 = 5, so "[04:05,128kbit/s]". Minutes are not folded into hours: 6000 seconds begin with
    // "[100:00".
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
    // The view points into this object, so a temporary's text has to be copied within the same
    // expression, as both readers do by assigning it to timeBps.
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

// A tag text as the list shows it, in UTF-8: plain ASCII (most tags) and a
// Unicode ID3v2 frame's text (UTF-8 already) as they stand, other texts
// decoded from the tag code page into room.
std::string_view ShownText(std::string_view bytes, TCodePage page, bool unicode, std::string& room)
{
    // The answer views either bytes or room, so both must stay unchanged while it is in use; room
    // is left untouched when nothing is decoded.
    if (unicode || IsAscii(bytes))
        return bytes;
    room = DecodeTagText(bytes, page);
    return room;
}

// The author text: the artist, or "artist [album]" made in room.
std::string_view AuthorText(std::string_view artist, std::string_view album, bool composeAuthor, std::string& room)
{
    // Without an album there are no empty brackets, just the artist.
    if (!composeAuthor || album.empty())
        return artist;
    // room must be a string that neither artist nor album views, since it is overwritten before
    // album is read. The readers pass out.author, apart from the rooms of the two texts.
    room.assign(artist).append(" [").append(album).append("]");
    return room;
}

// folder + name in room.
std::string_view Joined(std::string_view folder, std::string_view name, std::string& room)
{
    // No separator is put in, so folder has to end with its own "/": "/music/" and "a.mp3" give
    // "/music/a.mp3".
    room.assign(folder).append(name);
    return room;
}

// The file name that the record shows: the short name only for the text list.
const std::string& ListedName(const TRunState& state, const TFolderEntry& entry)
{
    // Both choices are members of entry, so the answer refers to one of them without a copy and
    // lives as long as entry.
    return state.TextList && !entry.shortName.empty() ? entry.shortName : entry.name;
}

// The name without its last four characters (".vqf").
std::string_view Stem(std::string_view name) { return name.substr(0, name.size() >= 4 ? name.size() - 4 : 0); }

// The name only makes the file a candidate; the probe's isMpegAudio decides whether it is a song.
// The order of the checks below settles whether a file that fails or is refused counts in
// SongCount.
bool ReadMp3Song(TRunState& state, const std::string& folder, const TFolderEntry& entry, const TSongProbe& probe,
                 TListedSong& out)
{
    // Set before anything can be raised, so that it names this file when an error leaves the
    // function.
    state.StatusPath.assign(folder).append(entry.name);
    const TSongRead& song = probe.Read;
    // A file that failed before it was accepted ends the run uncounted.
    if (probe.Error && !song.isMpegAudio)
        std::rethrow_exception(probe.Error);
    // Read without error but not MPEG audio: the entry gives no row and does not raise the count.
    if (!song.isMpegAudio)
        return false;
    // An accepted file is counted before its error is raised, so a failure from here on includes
    // it in SongCount.
    ++state.SongCount;
    if (probe.Error)
        std::rethrow_exception(probe.Error);

    // Views of the texts under the tag order: nothing is copied.
    const auto shown = [&](TSongTextField field, std::string& room) {
        const TSongTextRef text = SongTextByOrder(song, state.TagOrder, field);
        return ShownText(text.bytes, state.CodePage, text.unicode, room);
    };
    // Each text gets a room of its own, because decoding a second text into the same string would
    // change what the first view shows.
    const std::string_view title = shown(TSongTextField::Title, out.title);
    const std::string_view artist = shown(TSongTextField::Artist, out.artist);
    const std::string_view album = shown(TSongTextField::Album, out.album);
    const std::string_view comment = shown(TSongTextField::Comment, out.comment);

    std::string_view author = AuthorText(artist, album, state.ComposeAuthor, out.author);
    if (author.empty())
        author = "Unknown artist";
    const std::string_view fileName = Joined(folder, ListedName(state, entry), out.fileName);

    TSongTextViews& v = out.views;
    v.Set(TSongField::Folder, folder);
    v.Set(TSongField::Author, author);
    v.Set(TSongField::Album, album);
    v.Set(TSongField::Title, title);
    v.Set(TSongField::FileName, fileName);
    // An MP3 row streams the song file itself, so both fields share one view; a VQF row names a
    // link file here.
    v.Set(TSongField::Stream, fileName);
    v.Set(TSongField::SongType, "MP3");
    v.Set(TSongField::Copyright, "");
    v.Set(TSongField::Comment, comment);
    v.Set(TSongField::TimeBps, out.timeBps.assign(TimeBpsText(song.seconds, song.bitRate)));
    v.fileSize = probe.Size;
    return true;
}

void ReadVqfSong(TRunState& state, const std::string& folder, const TFolderEntry& entry, const TSongProbe& probe,
                 TListedSong& out)
{
    // A VQF entry is counted before its probe is looked at, so one that failed to open or read is
    // counted too.
    ++state.SongCount;
    state.StatusPath.assign(folder).append(entry.name);
    if (probe.Error)
        std::rethrow_exception(probe.Error);
    const TSongRead& song = probe.Read;
    const int64_t size = probe.Size;
    // A bit rate of 0 has no duration: it shows as 00:00.
    const int64_t half = song.bitRate / 2;
    // The size is first rounded to units of 12000 bytes, then scaled. 1440000 bytes at bit rate 96
    // give 120 * 48 = 5760, and 5760 / 48 = 120 seconds. The test is on half, because a bit rate
    // of 1 also halves to 0 and would divide by zero.
    const int64_t seconds =
        half == 0 ? 0 : static_cast<int64_t>(DivideRoundHalfEven(DivideRoundHalfEven(size, 12000) * 48, half));

    const std::string_view album = ShownText(song.texts.album, state.CodePage, false, out.album);
    const std::string_view artist = ShownText(song.texts.artist, state.CodePage, false, out.artist);

    TSongTextViews& v = out.views;
    v.Set(TSongField::Folder, folder);
    // An empty artist stays empty here when nothing is composed; the "Unknown artist" text belongs
    // to the MP3 reader.
    v.Set(TSongField::Author, AuthorText(artist, album, state.ComposeAuthor, out.author));
    v.Set(TSongField::Title, ShownText(song.texts.title, state.CodePage, false, out.title));
    v.Set(TSongField::Comment, ShownText(song.texts.comment, state.CodePage, false, out.comment));
    v.Set(TSongField::Copyright, ShownText(song.texts.copyright, state.CodePage, false, out.copyright));
    v.Set(TSongField::Album, album);
    v.Set(TSongField::FileName, Joined(folder, ListedName(state, entry), out.fileName));
    // Made from entry.name even where the list shows the short name, and without the folder:
    // "song.vqf" gives "song.vql".
    v.Set(TSongField::Stream, Joined(Stem(entry.name), ".vql", out.stream));
    v.Set(TSongField::SongType, "VQF");
    v.Set(TSongField::TimeBps, out.timeBps.assign(TimeBpsText(seconds, song.bitRate)));
    v.fileSize = size;
}

} // namespace

TSongFileType CandidateType(const TRunState& state, std::string_view name)
{
    const TSongFileType type = SongFileType(name);
    // A type whose scan switch is off is answered as Neither, just like a name that is no song.
    if ((state.ScanMP3 && type == TSongFileType::MP3) || (state.ScanVQF && type == TSongFileType::VQF))
        return type;
    return TSongFileType::Neither;
}

bool IsSongCandidate(const TRunState& state, std::string_view name)
{
    return CandidateType(state, name) != TSongFileType::Neither;
}

// The file is opened inside the callable handed on, not before it. As this function is noexcept, a
// failure to open has to come back in the probe's Error, which ReadSong raises later.
TSongProbe ProbeSong(TSongFileType type, const TFolderHandle& folder, const TFolderEntry& entry) noexcept
{
    return ProbeSong(type, [&](int64_t& size) {
        File file = folder.OpenRead(entry.name, size);
        // A listed size of 0 counts as given and replaces the opened file's size; only a negative
        // one lets that stand.
        if (entry.size >= 0)
            size = entry.size;
        return file;
    });
}

bool ReadSong(TRunState& state, const std::string& folder, const TFolderEntry& entry, const TSongProbe& probe,
              TListedSong& song)
{
    song.views = TSongTextViews{};  // no view of the song before
    // The type is worked out again from the name, so the scan switches must be the same as when
    // the probe was made.
    switch (CandidateType(state, entry.name)) {
    case TSongFileType::MP3: return ReadMp3Song(state, folder, entry, probe, song);
    case TSongFileType::VQF: ReadVqfSong(state, folder, entry, probe, song); return true;
    case TSongFileType::Neither: break;
    }
    return false;
}

std::optional<TSongRecord> ReadSong(TRunState& state, const std::string& folder,
                                    const TFolderEntry& entry, const TSongProbe& probe)
{
    TListedSong song;
    if (!ReadSong(state, folder, entry, probe, song))
        return std::nullopt;
    TSongRecord record;
    // The position in texts serves as the TSongField value, so the array has to follow the order
    // of that enumeration.
    for (std::size_t k = 0; k < song.views.texts.size(); ++k)
        record.SetText(static_cast<TSongField>(k), song.views.texts[k]);
    record.SetFileSize(song.views.fileSize);
    return record;
}

std::optional<TSongRecord> ReadSong(TRunState& state, const TFolderHandle& folder, const TFolderEntry& entry)
{
    // Checked before probing, so an entry that is no candidate is never opened.
    const TSongFileType type = CandidateType(state, entry.name);
    if (type == TSongFileType::Neither)
        return std::nullopt;
    // The temporary probe lives until the call has returned, long enough for the views into its
    // texts.
    return ReadSong(state, folder.path(), entry, ProbeSong(type, folder, entry));
}

} // namespace pellucon
