#include "FuzzFile.h"
#include "settings/IniDocument.h"
#include "settings/SettingsStore.h"

#include <string>
#include <string_view>

using namespace pellucon;

namespace {

// Every value line's text through the integer rule: a number it accepts is
// one the store writes back the same way (hex and "+" forms aside).
void CheckIntegers(std::string_view bytes)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        const std::string line(bytes.substr(start, end - start));
        const std::size_t eq = line.find('=');
        const std::string value = eq == std::string::npos ? line : line.substr(eq + 1);
        if (const auto number = SettingsStore::ParseInteger(value))
            fuzz::Require(SettingsStore::ParseInteger(SettingsStore::IntegerText(*number)) == number);
        start = end + 1;
    }
}

std::size_t LineCount(const std::string& text)
{
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

} // namespace

// The settings file is the one file users edit by hand: any bytes parse, the
// text comes back line for line, and a value set is the value found, with
// every other line kept.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    IniDocument doc = IniDocument::Parse(bytes);
    const std::string text = doc.text();
    const bool endsInBreak = bytes.empty() || bytes.back() == '\n';
    fuzz::Require(text == (endsInBreak ? std::string(bytes) : std::string(bytes) + "\n"));

    for (const char* name : {"created", "mask", "format", "song1", "PathToWinamp"})
        doc.find(kSettingsSection, name);

    // A value made of the input's own bytes, without line breaks.
    std::string value(bytes.substr(0, 64));
    for (char& c : value)
        if (c == '\n' || c == '\r')
            c = ' ';
    doc.set(kSettingsSection, "sort", value);
    fuzz::Require(doc.find(kSettingsSection, "sort") == value);
    const std::size_t before = LineCount(text);
    const std::size_t after = LineCount(doc.text());
    // Changed in place, or one line added (two with a new section header).
    fuzz::Require(after >= before && after <= before + 2);
    fuzz::Require(IniDocument::Parse(doc.text()).text() == doc.text());

    CheckIntegers(bytes);
    return 0;
}
