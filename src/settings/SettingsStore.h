#pragma once
// The settings store: the file $XDG_CONFIG_HOME/pellucon/settings.ini, section
// [Settings], one name=value line per value, read and written with the string,
// integer and boolean rules of the program.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pellucon {

// Every failing settings operation raises this; what() is the user's message
// ("Failed to get data for 'sort'").
class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SettingsStore {
public:
    // $XDG_CONFIG_HOME/pellucon/settings.ini, or ~/.config/pellucon/settings.ini.
    static std::string DefaultFilePath();

    explicit SettingsStore(std::string filePath = DefaultFilePath());

    // Creates the settings folder when it is missing.
    void Open();
    const std::string& filePath() const { return filePath_; }

    // The boolean "created" (default false).
    bool IsCreated();

    std::string ReadString(const std::string& section, const std::string& name, const std::string& def);
    int32_t ReadInteger(const std::string& section, const std::string& name, int32_t def);
    bool ReadBool(const std::string& section, const std::string& name, bool def);

    // Each write replaces the file atomically.
    void WriteString(const std::string& section, const std::string& name, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& name, int32_t value);
    void WriteBool(const std::string& section, const std::string& name, bool value);

private:
    std::string filePath_;
};

} // namespace pellucon
