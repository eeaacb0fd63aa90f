/*
 * Keeps a settings text as raw lines and works out what a line means only when it is needed. Parse
 * cuts the bytes, and both find() and set() walk the lines through Classify, tracking whether the
 * current header names the wanted section. As both take the last matching line, a value that was
 * set is the one found next. text() joins the lines again.
 */
#include "settings/IniDocument.h"

namespace pellucon {

namespace {

std::string_view WithoutCarriageReturn(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

IniDocument IniDocument::Parse(std::string_view bytes)
{
    IniDocument doc;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        // "a=1\r\nb=2" gives the lines "a=1\r" and "b=2". Bytes that end in "\n" add no empty last
        // line, so text() gives them back unchanged; a last line without a break gains one.
        doc.lines_.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    if (!doc.lines_.empty()) {
        const std::string& first = doc.lines_.front();
        doc.windowsLineEnds_ = !first.empty() && first.back() == '\r';
    }
    return doc;
}

// The views point into `raw`, so they hold only while that line is neither changed nor moved.
IniDocument::LineView IniDocument::Classify(std::string_view raw)
{
    LineView view;
    std::string_view line = WithoutCarriageReturn(raw);
    // Editors may put a UTF-8 byte order mark before the first line; it is no
    // part of the header or the name behind it.
    if (line.substr(0, 3) == "\xEF\xBB\xBF")
        line.remove_prefix(3);
    std::string_view trimmed = TrimBlanks(line);
    // Blanks around the brackets are dropped but those inside are kept: " [main] " names "main",
    // "[ main ]" names " main ".
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
        view.isHeader = true;
        view.section = trimmed.substr(1, trimmed.size() - 2);
        return view;
    }
    // The first "=" splits the line and nothing is trimmed: "a=b=c" holds "b=c", and "a = 1" has
    // the name "a " with the value " 1". A line that starts with "=" has no name and is no value.
    std::size_t eq = line.find('=');
    if (eq != std::string_view::npos && eq > 0) {
        view.isValue = true;
        view.name = line.substr(0, eq);
        view.value = line.substr(eq + 1);
    }
    return view;
}

std::optional<std::string> IniDocument::find(std::string_view section, std::string_view name) const
{
    std::optional<std::string> found;
    bool inSection = false;
    for (const std::string& raw : lines_) {
        LineView line = Classify(raw);
        if (line.isHeader)
            inSection = line.section == section;
        else if (inSection && line.isValue && line.name == name)
            found = std::string(line.value);
    }
    return found;
}

void IniDocument::set(std::string_view section, std::string_view name, std::string_view value)
{
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t valueLine = kNone;     // the line find() reads
    std::size_t insertAfter = kNone;   // the last header or value line of the section
    bool inSection = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        LineView line = Classify(lines_[i]);
        if (line.isHeader) {
            inSection = line.section == section;
            if (inSection)
                insertAfter = i;
        } else if (inSection && line.isValue) {
            insertAfter = i;
            if (line.name == name)
                valueLine = i;
        }
    }

    std::string text;
    text.reserve(name.size() + 1 + value.size() + 1);
    text.append(name).append("=").append(value);

    if (valueLine != kNone) {
        // The line keeps its own line end.
        const std::string& old = lines_[valueLine];
        // This look at the old line must come before the move below, which overwrites what `old`
        // refers to.
        if (!old.empty() && old.back() == '\r')
            text.push_back('\r');
        lines_[valueLine] = std::move(text);
        return;
    }
    if (windowsLineEnds_)
        text.push_back('\r');
    // A new value goes right behind the section's last header or value line, so blank lines before
    // the next section stay where they were. When the section occurs more than once, its last
    // occurrence gets the value.
    if (insertAfter != kNone) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAfter + 1), std::move(text));
        return;
    }
    std::string header = "[" + std::string(section) + "]";
    if (windowsLineEnds_)
        header.push_back('\r');
    lines_.push_back(std::move(header));
    lines_.push_back(std::move(text));
}

std::string IniDocument::text() const
{
    std::size_t total = 0;
    for (const std::string& line : lines_)
        total += line.size() + 1;
    std::string out;
    out.reserve(total);
    for (const std::string& line : lines_)
        out.append(line).push_back('\n');
    return out;
}

} // namespace pellucon
