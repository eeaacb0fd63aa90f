#pragma once
// The text of a settings file as its lines. Reading finds a value of a
// section; changing a value touches only that value's line, so a rewrite keeps
// every other line (unknown names, other sections, lines that are no
// name=value) exactly as it stood, in the same order.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pellucon {

class IniDocument {
public:
    // Any bytes are accepted: lines end at "\n"; a "\r" before it is a
    // Windows line end and belongs to no value.
    static IniDocument Parse(std::string_view bytes);

    // The value after the first "=" of the last line "name=..." in a section
    // "[section]" (all sections of that name count as one); none when missing.
    std::optional<std::string> find(std::string_view section, std::string_view name) const;

    // Rewrites the line that find() reads in place, or adds "name=value" after
    // the section's last value (creating "[section]" at the end when missing).
    // The caller keeps line breaks out of section, name and value.
    void set(std::string_view section, std::string_view name, std::string_view value);

    // The whole text; every line ends with a line break.
    std::string text() const;

private:
    struct LineView {
        bool isHeader = false;
        std::string_view section;   // for a header line
        bool isValue = false;
        std::string_view name;      // for a value line
        std::string_view value;
    };
    static LineView Classify(std::string_view raw);

    // Each line as read, without its "\n" but with a "\r" of a Windows line end.
    std::vector<std::string> lines_;
    // The line end of lines this object adds: that of the file's first line.
    bool windowsLineEnds_ = false;
};

} // namespace pellucon
