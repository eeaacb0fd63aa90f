#pragma once
// The settings store: the file $XDG_CONFIG_HOME/pellucon/settings.ini, section
// [Settings], one name=value line per value, read and written with the string,
// integer and boolean rules of the program.

#include "platform/SafeWriter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pellucon {

// Every failing settings operation raises this; what() is the user's message
// ("Failed to get data for 'sort'").
class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one section the program uses.
inline constexpr const char* kSettingsSection = "Settings";

// One value of a batch write, already in its stored text.
struct NamedSettingText {
    std::string name;
    std::string text;
};

// The steps of a file replacement, in order; see SettingsStore::setReplaceHook.
using ReplaceStep = SafeWriteStep;

class SettingsStore {
public:
    // $XDG_CONFIG_HOME/pellucon/settings.ini, or ~/.config/pellucon/settings.ini.
    static std::string DefaultFilePath();

    explicit SettingsStore(std::string filePath = DefaultFilePath());

    // Creates the settings folder (and its parents, private to the user) when
    // it is missing; a failure is "Failed to create key <folder path>".
    // Reads need no Open: a missing file or folder reads as the defaults.
    void Open();
    const std::string& filePath() const { return filePath_; }

    // The boolean "created" (default false).
    bool IsCreated();

    std::string ReadString(const std::string& section, const std::string& name, const std::string& def);
    int32_t ReadInteger(const std::string& section, const std::string& name, int32_t def);
    bool ReadBool(const std::string& section, const std::string& name, bool def);

    // Each write replaces the file atomically (a temporary file in the same
    // folder, flushed, renamed over it); every line it does not change stays
    // as it was. A file that exists but cannot be read is not replaced.
    void WriteString(const std::string& section, const std::string& name, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& name, int32_t value);
    void WriteBool(const std::string& section, const std::string& name, bool value);

    // Writes several values in the given order with one replacement of the
    // file, so they reach it together; a failure leaves the old file as it
    // was and names the first value of the batch (only a failure to flush the
    // folder after the rename reports an error with the new file in place). A value that cannot be stored
    // (a line break in it) stops the batch there: the values before it are
    // written, and the error names it.
    void WriteValues(const std::string& section, const std::vector<NamedSettingText>& values);

    // The stored texts: decimal with "-" for integers, "1"/"0" for booleans.
    static std::string IntegerText(int32_t value);
    static std::string BoolText(bool value);
    // The integer rule: "0x"/"0X" followed by hex digits, else a decimal
    // number with an optional sign; none for anything else and for numbers
    // outside the signed 32-bit range (hex too: at most 0x7FFFFFFF).
    static std::optional<int32_t> ParseInteger(const std::string& text);

    // For tests: called after each step of every file replacement; an
    // exception thrown from it acts as a failure of that step.
    void setReplaceHook(std::function<void(ReplaceStep)> hook) { replaceHook_ = std::move(hook); }

private:
    // The value's text as stored (cut at a zero byte); none when missing.
    std::optional<std::string> ReadText(const std::string& section, const std::string& name);
    void ReplaceFile(const std::string& bytes);
    void CreateFolder();

    std::string filePath_;
    std::function<void(ReplaceStep)> replaceHook_;
};

} // namespace pellucon
