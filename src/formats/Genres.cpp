/*
 * Translates between genre numbers and names through one constant table in which a name's index is
 * its number, so inserting or reordering entries would change what stored numbers mean. Lookups by
 * number index the table after a range check, and lookups by name scan it. The parser of digit
 * texts checks the range itself, which lets the frame text conversion index the table with its
 * result directly. Views handed out point at string literals and stay valid for the whole run.
 */
#include "formats/Genres.h"

#include <array>
#include <cctype>

namespace pellucon {

namespace {

// The ID3v1 list: 0 to 79 from its first version, the rest as players
// added them, with the spellings today's readers show.
constexpr std::array<std::string_view, kGenreCount> kGenres = {
    "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk",
    "Grunge", "Hip-Hop", "Jazz", "Metal", "New Age", "Oldies",
    "Other", "Pop", "R&B", "Rap", "Reggae", "Rock",
    "Techno", "Industrial", "Alternative", "Ska", "Death Metal", "Pranks",
    "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop", "Vocal", "Jazz+Funk",
    "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House",
    "Game", "Sound Clip", "Gospel", "Noise", "Alt. Rock", "Bass",
    "Soul", "Punk", "Space", "Meditative", "Instrumental Pop", "Instrumental Rock",
    "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk",
    "Eurodance", "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta Rap",
    "Top 40", "Christian Rap", "Pop/Funk", "Jungle", "Native American", "Cabaret",
    "New Wave", "Psychedelic", "Rave", "Showtunes", "Trailer", "Lo-Fi",
    "Tribal", "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical",
    "Rock & Roll", "Hard Rock", "Folk", "Folk-Rock", "National Folk", "Swing",
    "Fast-Fusion", "Bebop", "Latin", "Revival", "Celtic", "Bluegrass",
    "Avantgarde", "Gothic Rock", "Progressive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock",
    "Big Band", "Chorus", "Easy Listening", "Acoustic", "Humour", "Speech",
    "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony", "Booty Bass",
    "Primus", "Porn Groove", "Satire", "Slow Jam", "Club", "Tango",
    "Samba", "Folklore", "Ballad", "Power Ballad", "Rhythmic Soul", "Freestyle",
    "Duet", "Punk Rock", "Drum Solo", "A Cappella", "Euro-House", "Dance Hall",
    "Goa", "Drum & Bass", "Club-House", "Hardcore", "Terror", "Indie",
    "BritPop", "Afro-Punk", "Polsk Punk", "Beat", "Christian Gangsta Rap", "Heavy Metal",
    "Black Metal", "Crossover", "Contemporary Christian", "Christian Rock", "Merengue", "Salsa",
    "Thrash Metal", "Anime", "JPop", "Synthpop", "Abstract", "Art Rock",
    "Baroque", "Bhangra", "Big Beat", "Breakbeat", "Chillout", "Downtempo",
    "Dub", "EBM", "Eclectic", "Electro", "Electroclash", "Emo",
    "Experimental", "Garage", "Global", "IDM", "Illbient", "Industro-Goth",
    "Jam Band", "Krautrock", "Leftfield", "Lounge", "Math Rock", "New Romantic",
    "Nu-Breakz", "Post-Punk", "Post-Rock", "Psytrance", "Shoegaze", "Space Rock",
    "Trop Rock", "World Music", "Neoclassical", "Audiobook", "Audio Theatre", "Neue Deutsche Welle",
    "Podcast", "Indie Rock", "G-Funk", "Dubstep", "Garage Rock", "Psybient",
};

// Equal lengths are required first, so a prefix or a trailing blank does not match and the loop
// can index both texts with one counter.
bool SameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The casts matter: tolower is undefined for negative values other than EOF, which a signed
    // char above 127 would give.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::optional<std::string_view> GenreName(unsigned number)
{
    if (number >= kGenreCount)
        return std::nullopt;
    return kGenres[number];
}

std::optional<unsigned> GenreNumber(std::string_view name)
{
    // Scans from 0, so the lowest matching number is answered: "rock" gives 17, "Rock " with its
    // blank gives none.
    for (unsigned i = 0; i < kGenreCount; ++i)
        if (SameLetters(kGenres[i], name))
            return i;
    return std::nullopt;
}

std::optional<unsigned> GenreNumberText(std::string_view text)
{
    // Three digits at most keep the value at 999 or below, so the sum cannot overflow. Leading
    // zeros pass: "017" is 17.
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value >= kGenreCount)
        return std::nullopt;
    return value;
}

std::string GenreText(std::string_view text)
{
    // "(17)", "(17)Rock" and "17" name genre 17; "((" starts a text that
    // begins with "(".
    if (text.size() >= 2 && text[0] == '(' && text[1] == '(')
        return std::string(text.substr(1));
    // For "(17)Hard" close is 3, inside is "17" and rest is "Hard", which wins over the table's
    // name. An empty "()", a number such as "(200)" or a missing ")" falls through to the end and
    // comes back unchanged.
    if (!text.empty() && text[0] == '(') {
        const std::size_t close = text.find(')');
        if (close != std::string_view::npos) {
            const std::string_view inside = text.substr(1, close - 1);
            const std::string_view rest = text.substr(close + 1);
            if (const auto number = GenreNumberText(inside))
                return std::string(rest.empty() ? kGenres[*number] : rest);
            if (inside == "RX" || inside == "CR")
                return std::string(rest.empty() ? (inside == "RX" ? "Remix" : "Cover") : rest);
        }
    }
    // Reached with a bare number or with ordinary text; a text still holding a parenthesis fails
    // the digit test here.
    if (const auto number = GenreNumberText(text))
        return std::string(kGenres[*number]);
    return std::string(text);
}

} // namespace pellucon
