/*
 * Builds the text pellucon-tag prints, from a song already read or a save already planned; the
 * result is returned as a string and no file is touched here. Stored bytes are first decoded to
 * UTF-8 and then escaped for their destination, by EscapeControls for the terminal or JsonString
 * for JSON. AddLine gives the terminal forms their columns, and AddTextLines lets a shown file and
 * a dry run list the text fields alike.
 */
#include "TagReport.h"

#include "tags/TagView.h"
#include "text/ControlEscape.h"
#include "text/NameDisplay.h"
#include "text/Utf8.h"

#include <cstdio>
#include <vector>

namespace pellucon {

namespace {

std::string Hex(unsigned value, int digits)
{
    // Room for seven digits and the terminator. The caller here asks for four: 0x1B becomes
    // "001B".
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

void AddLine(std::string& out, const char* label, const std::string& text)
{
    std::string line = std::string("  ") + label;
    if (!text.empty()) {
        // Texts start in column 14: "  Title" has 7 characters and gets 6 spaces. A label over 11
        // characters would be cut by this resize. With no text the padding is left out, so a line
        // has no trailing blanks.
        line.resize(13, ' ');
        line += text;
    }
    out += line + "\n";
}

struct TShownFields {
    std::string title, artist, album, comment, copyright, fileText;
};

TShownFields Decoded(const TSongTexts& texts, TCodePage page)
{
    const auto shown = [page](const std::string& raw, bool unicode = false) {
        return EscapeControls(DecodeSongText(raw, unicode, page));
    };
    // The order must match the members of TShownFields. All are strings, so a swapped pair would
    // compile and show texts under the wrong labels.
    return {shown(texts.title, texts.unicode.title),     shown(texts.artist, texts.unicode.artist),
            shown(texts.album, texts.unicode.album),     shown(texts.comment, texts.unicode.comment),
            shown(texts.copyright),                      shown(texts.fileText)};
}

void AddTextLines(std::string& out, TSongFileType type, const TSongTexts& texts, TCodePage page)
{
    const TShownFields f = Decoded(texts, page);
    AddLine(out, "Title", f.title);
    AddLine(out, "Artist", f.artist);
    // Tells a missing chunk from an empty one: a chunk without text gives the bare label.
    if (type == TSongFileType::VQF && !texts.hasAlbumChunk)
        AddLine(out, "Album", "(no ALBM chunk)");
    else
        AddLine(out, "Album", f.album);
    AddLine(out, "Comment", f.comment);
    if (type == TSongFileType::VQF) {
        AddLine(out, "Copyright", f.copyright);
        AddLine(out, "File text", texts.hasFileChunk ? f.fileText : "(no FILE chunk)");
    }
}

std::string JsonString(const std::string& utf8)
{
    std::string out = "\"";
    for (const TUtf8Char& c : Utf8Chars(utf8)) {
        // Never in decoded texts; a stray byte becomes U+FFFD.
        const char32_t cp = c.wellFormed ? c.code : 0xFFFD;
        if (cp == '"')
            out += "\\\"";
        else if (cp == '\\')
            out += "\\\\";
        else if (cp == '\n')
            out += "\\n";
        else if (cp == '\t')
            out += "\\t";
        else if (cp < 0x20 || cp == 0x7F)
            out += "\\u" + Hex(static_cast<unsigned>(cp), 4);
        else
            AppendUtf8(out, cp);
    }
    return out + "\"";
}

void AddMember(std::string& out, const char* name, const std::string& json)
{
    // A size of 1 means only the opening brace is there, so the first member gets no comma. The
    // json argument must already be encoded; a text has to pass through JsonString first.
    out += out.size() > 1 ? "," : "";
    out += "\"" + std::string(name) + "\":" + json;
}

// The tags an MP3 file has, ID3v2 first.
std::vector<std::string> TagList(const TSongRead& song)
{
    std::vector<std::string> tags;
    if (song.id3v2.found)
        tags.push_back(Id3v2VersionName(song.id3v2.major));
    if (song.hasId3v1Tag)
        tags.push_back("ID3v1");
    return tags;
}

} // namespace

std::string ShownText(const std::string& path, const TSongRead& song, TCodePage page)
{
    std::string out = ShownName(path, page) + "\n";
    // Leaves before the bit rate as well. ShownJson does not stop in this case: it reports
    // mpegAudio as false and still writes the other members.
    if (song.type == TSongFileType::MP3 && !song.isMpegAudio)
        return out + "  (no MPEG audio frame header: no tag is shown)\n";
    // An untagged MP3 gets a single line in place of the empty fields; its bit rate still follows.
    if (song.type == TSongFileType::MP3 && !song.hasId3v1Tag && !song.id3v2.found) {
        AddLine(out, "Tag", "(none)");
    } else {
        if (song.type == TSongFileType::MP3)
            AddLine(out, "Tags", TagNames(song));
        AddTextLines(out, song.type, song.texts, page);
        if (song.type == TSongFileType::MP3) {
            const TSongTexts& t = song.texts;
            AddLine(out, "Year", EscapeControls(DecodeSongText(t.year, t.unicode.year, page)));
            AddLine(out, "Genre", EscapeControls(DecodeSongText(t.genre, t.unicode.genre, page)));
            AddLine(out, "Track", EscapeControls(DecodeSongText(t.track, t.unicode.track, page)));
        }
    }
    AddLine(out, "Bit rate", std::to_string(song.bitRate) + " kbit/s");
    if (song.type == TSongFileType::VQF) {
        const char* channels = ChannelText(song.channelByte);
        // A byte without a known name is shown as its number, while the JSON form gives null.
        AddLine(out, "Channels", channels ? channels : "(byte " + std::to_string(song.channelByte) + ")");
    }
    return out;
}

std::string ShownJson(const std::string& path, const TSongRead& song, TCodePage page)
{
    // EscapeControls is left out on purpose of the format: JsonString escapes control characters
    // itself, and doing both would escape the backslashes a second time.
    auto text = [&](const std::string& raw, bool unicode = false) {
        return JsonString(DecodeSongText(raw, unicode, page));
    };
    std::string out = "{";
    AddMember(out, "path", JsonString(DecodedName(path, page)));
    AddMember(out, "type", song.type == TSongFileType::VQF ? "\"vqf\"" : "\"mp3\"");
    // The page's number, or the word "auto", which is no single page.
    AddMember(out, "codepage", page == TCodePage::Auto ? JsonString("auto") : std::to_string(CodePageNumber(page)));
    if (song.type == TSongFileType::MP3) {
        AddMember(out, "mpegAudio", song.isMpegAudio ? "true" : "false");
        // Speaks of ID3v1 alone. A file with just an ID3v2 tag has "tag" false and one entry in
        // "tags".
        AddMember(out, "tag", song.hasId3v1Tag ? "true" : "false");
        std::string tags = "[";
        for (const std::string& tag : TagList(song))
            tags += (tags.size() > 1 ? "," : "") + JsonString(tag);
        AddMember(out, "tags", tags + "]");
    }
    AddMember(out, "title", text(song.texts.title, song.texts.unicode.title));
    AddMember(out, "artist", text(song.texts.artist, song.texts.unicode.artist));
    // null stands for a missing chunk, "" for one that is there but empty; fileText below follows
    // the same rule.
    AddMember(out, "album", song.type == TSongFileType::VQF && !song.texts.hasAlbumChunk
                                ? "null"
                                : text(song.texts.album, song.texts.unicode.album));
    AddMember(out, "comment", text(song.texts.comment, song.texts.unicode.comment));
    if (song.type == TSongFileType::MP3) {
        AddMember(out, "year", text(song.texts.year, song.texts.unicode.year));
        AddMember(out, "genre", text(song.texts.genre, song.texts.unicode.genre));
        AddMember(out, "track", text(song.texts.track, song.texts.unicode.track));
    }
    if (song.type == TSongFileType::VQF) {
        AddMember(out, "copyright", text(song.texts.copyright));
        AddMember(out, "fileText", song.texts.hasFileChunk ? text(song.texts.fileText) : "null");
    }
    AddMember(out, "bitrate", std::to_string(song.bitRate));
    if (song.type == TSongFileType::VQF) {
        const char* channels = ChannelText(song.channelByte);
        AddMember(out, "channels", channels ? JsonString(channels) : "null");
    }
    // The line break here is the only one in the result, since JsonString escapes those inside
    // texts. That keeps each object on one line.
    return out + "}\n";
}

std::string DryRunText(const TTagSavePlan& plan, TCodePage page, bool nameTaken, bool withArtist)
{
    std::string out = ShownName(plan.path, page) + "\n";
    if (plan.type == TSongFileType::MP3) {
        out += plan.tagFound ? "  would write the tag:\n" : "  would append a tag (the file grows by 128 bytes):\n";
        // Taken from the planned ID3v1 tag and not from the typed values, so a title too long for
        // its 30 bytes appears as cut. The ID3v2 lines below say "texts whole" for that reason.
        AddTextLines(out, plan.type, TrimmedSongTexts(Id3v1SongTexts(plan.tag)), page);
        if (plan.id3v2.written) {
            const std::string name = Id3v2VersionName(plan.id3v2.major);
            // Tested first because a new tag has its own wording, whatever throughCopy says. The
            // remaining two cases concern a tag the file already has.
            if (plan.id3v2.added)
                out += "  and would add an " + name + " tag through a copy of the file\n";
            else if (plan.id3v2.throughCopy)
                out += "  and would write the " + name + " tag (texts whole) through a copy of the file: it outgrows its space\n";
            else
                out += "  and would write the " + name + " tag (texts whole) in its place\n";
        }
    } else if (plan.type == TSongFileType::VQF) {
        out += plan.inPlace ? "  would rewrite the header in place:\n"
                            : "  would rewrite the file through a copy (the header changes length):\n";
        // Likewise read back from the planned header, so the fields not being changed are listed
        // too.
        AddTextLines(out, plan.type, TrimmedSongTexts(VqfSongTexts(plan.toWrite)), page);
    }
    // A target takes precedence, and nameTaken matters only with one. Without a target, a line
    // appears just when missing song texts are the cause; otherwise renaming is not mentioned.
    if (!plan.renameTarget.empty())
        AddLine(out, "Rename to",
                ShownName(plan.renameTarget, page) + (nameTaken ? " (taken: the file would keep its name)" : ""));
    else if (plan.noSongText)
        AddLine(out, "Rename to",
                "nothing: " + KeptNameReason(TRenameOutcome::NoSongText, withArtist) + " (the file would keep its name)");
    return out;
}

} // namespace pellucon
