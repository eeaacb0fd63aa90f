// The links of songs.htm, read as a browser reads them: every href, resolved
// against the page's own address, names the song's own file (or its link
// file) on the page's own site, whatever bytes the file's name holds.

#include "songlist/GenerationRun.h"
#include "songlist/ListWriters.h"

#include "songlist/SongFiles.h"
#include "support/ScopedTmpDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pellucon {
namespace {

constexpr std::string_view kPage = "https://example.org/list/songs.htm";
constexpr std::string_view kPageHost = "example.org";
constexpr std::string_view kPageFolder = "/list/";

struct TResolved {
    std::string host;  // empty when the reference named a scheme of its own
    std::string path;  // percent-decoded: the bytes a server looks up
};

bool IsSlash(char c) { return c == '/' || c == '\\'; }  // alike in http(s) URLs

std::string PercentDecoded(std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            bytes.push_back(static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
            i += 2;
        } else {
            bytes.push_back(text[i]);
        }
    }
    return bytes;
}

// A reference resolved against kPage as a browser's URL parser does it (the
// rules for special schemes): spaces and control bytes at either end dropped,
// tabs and line ends dropped anywhere, a scheme read up to the first ":",
// "\" read as "/", "//" opening a host, "?" and "#" ending the path, dot
// segments ("%2e" too) applied.
TResolved Resolve(std::string_view reference)
{
    while (!reference.empty() && static_cast<unsigned char>(reference.front()) <= 0x20)
        reference.remove_prefix(1);
    while (!reference.empty() && static_cast<unsigned char>(reference.back()) <= 0x20)
        reference.remove_suffix(1);
    std::string input;
    for (const char c : reference) {
        if (c != '\t' && c != '\n' && c != '\r')
            input.push_back(c);
    }

    const std::size_t colon = input.find(':');
    if (colon != std::string::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(input[0]))) {
        bool scheme = true;
        for (std::size_t i = 1; i < colon; ++i) {
            const auto c = static_cast<unsigned char>(input[i]);
            scheme = scheme && (std::isalnum(c) || c == '+' || c == '-' || c == '.');
        }
        if (scheme)
            return {"", input};  // another scheme ("javascript:") or an absolute URL: not a path on the site
    }

    if (input.size() >= 2 && IsSlash(input[0]) && IsSlash(input[1])) {
        std::size_t start = 2;
        while (start < input.size() && IsSlash(input[start]))
            ++start;
        const std::size_t end = input.find_first_of("/\\?#", start);
        return {input.substr(start, end - start), ""};
    }
    std::string path = input.substr(0, input.find_first_of("?#"));
    if (path.empty() || !IsSlash(path[0]))
        path = std::string(kPageFolder) + path;

    std::vector<std::string> segments;
    std::size_t from = 1;
    for (;;) {
        std::size_t end = from;
        while (end < path.size() && !IsSlash(path[end]))
            ++end;
        std::string segment = path.substr(from, end - from);
        std::string lower;
        for (const char c : segment)
            lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        const bool last = end == path.size();
        if (lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e") {
            if (!segments.empty())
                segments.pop_back();
            if (last)
                segments.emplace_back();
        } else if (lower == "." || lower == "%2e") {
            if (last)
                segments.emplace_back();
        } else {
            segments.push_back(std::move(segment));
        }
        if (last)
            break;
        from = end + 1;
    }
    std::string joined;
    for (const std::string& s : segments)
        joined += "/" + s;
    return {std::string(kPageHost), PercentDecoded(joined)};
}

// The same references resolved by Python's urllib (a second, independent
// reader; it keeps "\" as a byte, so it alone would not show a "\\host").
std::vector<TResolved> ResolvedByPython(const std::vector<std::string>& references)
{
    test::TempDir work;
    std::string lines;
    for (const std::string& r : references) {
        for (const char c : r) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
            lines += hex;
        }
        lines += "\n";
    }
    test::WriteBytes(work / "in.txt", lines);
    test::WriteBytes(work / "resolve.py",
                     "import sys, urllib.parse as u\n"
                     "base = sys.argv[1]\n"
                     "for line in open(sys.argv[2]):\n"
                     "    ref = bytes.fromhex(line.strip()).decode('utf-8', 'surrogateescape')\n"
                     "    s = u.urlsplit(u.urljoin(base, ref))\n"
                     "    host = s.netloc if s.scheme == 'https' else ''\n"
                     "    print(host.encode().hex() or '-', u.unquote_to_bytes(s.path).hex() or '-')\n");
    const std::string command = "/usr/bin/python3 '" + work / "resolve.py" + "' '" + std::string(kPage) + "' '" +
                                work / "in.txt" + "' > '" + work / "out.txt" + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("python3 failed");
    const auto unhex = [](const std::string& hex) {
        std::string bytes;
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
            bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        return bytes;
    };
    std::vector<TResolved> resolved;
    std::istringstream out(test::ReadBytes(work / "out.txt"));
    std::string host, path;
    while (out >> host >> path)
        resolved.push_back({unhex(host == "-" ? "" : host), unhex(path == "-" ? "" : path)});
    return resolved;
}

std::string HtmlUnescaped(std::string_view text)
{
    static const std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool entity = false;
        for (const auto& [name, c] : kEntities) {
            if (text.substr(i, name.size()) == name) {
                plain.push_back(c);
                i += name.size() - 1;
                entity = true;
                break;
            }
        }
        if (!entity)
            plain.push_back(text[i]);
    }
    return plain;
}

// Every href of the page, in order, as the attribute's value reads (double
// or single quotes).
std::vector<std::string> Hrefs(const std::string& page)
{
    std::vector<std::string> hrefs;
    for (std::size_t at = page.find("href="); at != std::string::npos; at = page.find("href=", at + 1)) {
        const char quote = page[at + 5];
        const std::size_t end = page.find(quote, at + 6);
        hrefs.push_back(HtmlUnescaped(std::string_view(page).substr(at + 6, end - at - 6)));
    }
    return hrefs;
}

// A row with the file name in a double-quoted href and the stream in a
// single-quoted one, as the default templates and a user's may hold them.
TListTemplates LinkTemplates()
{
    TListTemplates t;
    t.song = {"<td><a href=\"", "\">file</a><a href='", "'>stream</a></td>", "", "", "", "", ""};
    t.schoice = {"filename", "stream", "none", "none", "none", "none", "none"};
    t.title = {"", "", "", "", "", "", "", ""};
    t.tchoice = {"none", "none", "none", "none", "none", "none", "none"};
    return t;
}

TEST(HtmlLinks, EveryHrefNamesItsOwnFileOnThePagesSite)
{
    // The walk's texts of a song (its full path; its stream: the full path of
    // an MP3, the link file's name of a VQF) and the paths on the site that
    // the two links must reach.
    const struct {
        std::string fileName, stream;
        std::string fileOnSite, streamOnSite;
    } cases[] = {
        {"/m/\\\\evil.example\\song.vqf", "\\\\evil.example\\song.vql", "/m/\\\\evil.example\\song.vqf",
         "/list/\\\\evil.example\\song.vql"},
        {"/m/\\evil.vqf", "\\evil.vql", "/m/\\evil.vqf", "/list/\\evil.vql"},
        {"//srv/x.mp3", "//srv/x.mp3", "/srv/x.mp3", "/srv/x.mp3"},  // "//srv" is "/srv" here
        {"///srv/x.vqf", "x.vql", "/srv/x.vqf", "/list/x.vql"},
        {"/m/%41.mp3", "/m/%41.mp3", "/m/%41.mp3", "/m/%41.mp3"},
        {"/m/%2e%2e/x.mp3", "/m/%2e%2e/x.mp3", "/m/%2e%2e/x.mp3", "/m/%2e%2e/x.mp3"},
        {"/m/a#b.mp3", "/m/a#b.mp3", "/m/a#b.mp3", "/m/a#b.mp3"},
        {"/m/a?b.mp3", "/m/a?b.mp3", "/m/a?b.mp3", "/m/a?b.mp3"},
        {"/m/a\r\nb\t\x01\x7F.vqf", "a\r\nb\t\x01\x7F.vql", "/m/a\r\nb\t\x01\x7F.vqf", "/list/a\r\nb\t\x01\x7F.vql"},
        {"/m/Song 1.mp3", "/m/Song 1.mp3", "/m/Song 1.mp3", "/m/Song 1.mp3"},
        {"/m/ lead.vqf", " lead.vql", "/m/ lead.vqf", "/list/ lead.vql"},
        {"/m/\xE0\xE1/\xD0\x9F\xE0.mp3", "/m/\xE0\xE1/\xD0\x9F\xE0.mp3", "/m/\xE0\xE1/\xD0\x9F\xE0.mp3",
         "/m/\xE0\xE1/\xD0\x9F\xE0.mp3"},
        {"/m/a&b'c\"<d>.mp3", "/m/a&b'c\"<d>.mp3", "/m/a&b'c\"<d>.mp3", "/m/a&b'c\"<d>.mp3"},
        {"/m/javascript:x.vqf", "javascript:x.vql", "/m/javascript:x.vqf", "/list/javascript:x.vql"},
    };
    TRunState state;
    test::TempDir out;
    state.OutputDir = out.path() + "/";
    TListFile list = TListFile::CreatePrivate();
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        TSongRecord r;
        r.SetText(TSongField::FileName, c.fileName);
        r.SetText(TSongField::Stream, c.stream);
        r.SetText(TSongField::SongType, c.stream.ends_with(".vql") ? "VQF" : "MP3");
        list.Append(r);
        expected.push_back(c.fileOnSite);
        expected.push_back(c.streamOnSite);
    }
    HTMLwrite(state, list, LinkTemplates(), false);
    const std::vector<std::string> hrefs = Hrefs(test::ReadBytes(out / "songs.htm"));
    ASSERT_EQ(hrefs.size(), expected.size());
    const std::vector<TResolved> byPython = ResolvedByPython(hrefs);
    ASSERT_EQ(byPython.size(), hrefs.size());
    for (std::size_t k = 0; k < hrefs.size(); ++k) {
        const TResolved resolved = Resolve(hrefs[k]);
        EXPECT_EQ(resolved.host, kPageHost) << "href " << hrefs[k];
        EXPECT_EQ(resolved.path, expected[k]) << "href " << hrefs[k];
        EXPECT_EQ(byPython[k].host, kPageHost) << "href " << hrefs[k] << " (urllib)";
        EXPECT_EQ(byPython[k].path, expected[k]) << "href " << hrefs[k] << " (urllib)";
    }
}

// A scan folder given as "//tmp/...": the links and the link file name the
// songs by their path with one leading slash, the same files.
TEST(HtmlLinks, ScanFolderWithTwoLeadingSlashesNamesNoHost)
{
    test::TempDir tree;
    test::TempDir out;
    test::TempDir tmp;
    test::ScopedTmpDir tmpDir(tmp.path());  // the list file goes there
    ASSERT_EQ(tree.path().front(), '/');
    test::WriteBytes(tree / "a.vqf", test::VqfBytes({"Alpha", "", "", "Band", std::nullopt, std::nullopt, 80}, 1000));
    test::WriteBytes(tree / "b.mp3", test::Mp3Bytes(1000));

    TRunState state;
    state.ScanMP3 = true;
    state.ScanVQF = true;
    state.OutputDir = out.path() + "/";
    TRunOptions options;
    options.ScanFolder = "/" + tree.path();
    options.templates = LinkTemplates();
    options.sort = true;
    RunGeneration(state, options, {});

    const std::vector<std::string> hrefs = Hrefs(test::ReadBytes(out / "songs.htm"));
    std::vector<std::string> paths;
    for (const std::string& href : hrefs) {
        const TResolved resolved = Resolve(href);
        EXPECT_EQ(resolved.host, kPageHost) << "href " << href;
        paths.push_back(resolved.path);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{tree / "a.vqf", "/list/a.vql", tree / "b.mp3", tree / "b.mp3"}));
    EXPECT_EQ(test::ReadBytes(out / "a.vql"), tree / "a.vqf");
}

} // namespace
} // namespace pellucon
