#include "songlist/ListWriters.h"

#include "songlist/BufferedOutput.h"
#include "songlist/LinkPath.h"
#include "text/HtmlEscape.h"
#include "text/NameDisplay.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <string>

namespace pellucon {

namespace {

enum class Choice {
    Title, Author, Album, TimeBps, Copyright, Comment, Stream, FileName, FileSize, Number, Type,
    None,
    Unknown,  // typed text that is none of the names: gives the empty text
};

// The names are compared exactly, case included.
Choice ResolveChoice(std::string_view name)
{
    struct Entry {
        std::string_view name;
        Choice choice;
    };
    static constexpr Entry kNames[] = {
        {"title", Choice::Title},         {"author", Choice::Author},
        {"album", Choice::Album},         {"time/bps", Choice::TimeBps},
        {"copyright", Choice::Copyright}, {"comment", Choice::Comment},
        {"stream", Choice::Stream},       {"filename", Choice::FileName},
        {"filesize", Choice::FileSize},   {"number", Choice::Number},
        {"type", Choice::Type},           {"none", Choice::None},
    };
    for (const Entry& e : kNames) {
        if (e.name == name)
            return e.choice;
    }
    return Choice::Unknown;
}

// A decimal number's text in buffer; answers the view of it.
std::string_view Decimal(int64_t value, std::array<char, 24>& buffer)
{
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())};
}

// The choice's text, unescaped; numbers are formatted into buffer. Paths
// are whole. Record is a TSongRecord or a stored record's TStoredTexts.
template <class Record>
std::string_view Text(Choice choice, const Record& record, int32_t songCount, std::array<char, 24>& buffer)
{
    switch (choice) {
    case Choice::Title: return record.Text(TSongField::Title);
    case Choice::Author: return record.Text(TSongField::Author);
    case Choice::Album: return record.Text(TSongField::Album);
    case Choice::TimeBps: return record.Text(TSongField::TimeBps);
    case Choice::Copyright: return record.Text(TSongField::Copyright);
    case Choice::Comment: return record.Text(TSongField::Comment);
    case Choice::Stream: return record.WholeText(TSongField::Stream);
    case Choice::FileName: return record.WholeText(TSongField::FileName);
    case Choice::FileSize: return Decimal(record.FileSize(), buffer);
    case Choice::Number: return Decimal(songCount, buffer);
    case Choice::Type: return record.Text(TSongField::SongType);
    case Choice::None:
    case Choice::Unknown: return {};
    }
    return {};
}

bool IsPath(Choice choice) { return choice == Choice::Stream || choice == Choice::FileName; }

constexpr std::string_view kLineEnd = "\r\n";

// The file's own name without its extension: what a song without a title is
// shown as, so that its link has a text. A name that is all extension
// (".mp3") stays whole.
std::string_view BareName(std::string_view path)
{
    if (const std::size_t slash = path.rfind('/'); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    if (const std::size_t dot = path.rfind('.'); dot != std::string_view::npos && dot > 0)
        path = path.substr(0, dot);
    return path;
}

} // namespace

std::string ChoiceText(const std::string& choice, const TSongRecord& record, int32_t songCount)
{
    std::array<char, 24> buffer{};
    return std::string(Text(ResolveChoice(choice), record, songCount, buffer));
}

void HTMLwrite(TRunState& state, TListFile& list, const TListTemplates& templates, bool headers)
{
    std::array<Choice, 7> songChoice{};
    std::array<Choice, 7> headerChoice{};
    for (std::size_t k = 0; k < 7; ++k) {
        songChoice[k] = ResolveChoice(templates.schoice[k]);
        headerChoice[k] = ResolveChoice(templates.tchoice[k]);
    }

    state.SongCount = 0;
    BufferedOutput out(state.OutputDir + "songs.htm");
    // Served without a charset header, a page says its own.
    out.Put("<meta charset=\"utf-8\">");
    out.Put(kLineEnd);
    out.Put("<body>");
    out.Put(kLineEnd);
    out.Put("<table width=\"100%\">");
    out.Put(kLineEnd);

    TStoredTexts record;
    std::array<char, 24> number{};
    std::string link;
    std::string decoded;
    // A path (a file name, a stream) is shown as it links, wherever it stands.
    // An empty title gives the file's name, read as every name is shown.
    const auto putChoice = [&](Choice choice) {
        const std::string_view text = Text(choice, record, state.SongCount, number);
        if (choice == Choice::Title && text.empty()) {
            PutHtmlEscaped(out, NameAsUtf8(BareName(record.WholeText(TSongField::FileName)), state.CodePage, decoded));
            return;
        }
        PutHtmlEscaped(out, IsPath(choice) ? LinkPathText(text, link) : text);
    };
    const int32_t count = list.Count();
    for (int32_t index = 0; index < count; ++index) {
        ++state.SongCount;
        record = list.View(index).Texts();
        if (headers && record.Text(TSongField::Author) != state.LastAuthor) {
            state.LastAuthor = record.Text(TSongField::Author);
            out.Put("<tr>");
            for (std::size_t k = 0; k < 7; ++k) {
                out.Put(templates.title[k]);
                putChoice(headerChoice[k]);
            }
            out.Put(templates.title[7]);
            out.Put("</tr>");
            out.Put(kLineEnd);
        }
        // A song takes two lines, split after the fifth fragment.
        out.Put("<tr>");
        for (std::size_t k = 0; k < 4; ++k) {
            out.Put(templates.song[k]);
            putChoice(songChoice[k]);
        }
        out.Put(templates.song[4]);
        out.Put(kLineEnd);
        for (std::size_t k = 4; k < 7; ++k) {
            putChoice(songChoice[k]);
            out.Put(templates.song[k + 1]);
        }
        out.Put("</tr>");
        out.Put(kLineEnd);
    }

    out.Put("</table>");
    out.Put(kLineEnd);
    out.Put("</body>");
    out.Put(kLineEnd);
    out.Close();
}

} // namespace pellucon
