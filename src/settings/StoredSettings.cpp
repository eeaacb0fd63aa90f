#include "settings/StoredSettings.h"

#include "settings/SettingsStore.h"

#include <vector>

namespace pellucon {

namespace {

int IndexOf(SettingId id) { return static_cast<int>(id); }

// The slot of a text value in its row, or -1 when id is not in that row.
int RowIndex(SettingId id, SettingId first, int count)
{
    int index = IndexOf(id) - IndexOf(first);
    return index >= 0 && index < count ? index : -1;
}

} // namespace

StoredSettings StoredSettings::BuiltInDefaults()
{
    StoredSettings s;
    s.flname = false;
    s.cyrillic = true;
    // The desktop's opener plays the song unless the user names a player.
    s.PathToWinamp = "xdg-open";
    s.song = {
        R"(<td align="right"><font face="helvetica,arial" size=2>)",
        R"(.</td><td><a href = ")",
        R"("><font face="helvetica,arial" size=2>)",
        R"(</a></td><td align="right"><font face="helvetica,arial" size=2>)",
        R"(</td><td><font color="#DD55AA" face="helvetica,arial" size=2><b>)",
        R"(</b></td><td align="center"><font face="helvetica,arial" size=2><a href=")",
        R"(">)",
        R"(</a></td>)",
    };
    s.schoice = {"number", "stream", "title", "time/bps", "type", "filename", "filesize"};
    s.title = {
        R"(<td colspan=4 bgcolor="#ffebcd"><font face="helvetica,arial" size=2>)",
        R"(</font></td><td width=80 bgcolor="#ffebcd"><font face="helvetica,arial" size=2><center>Download</font></td>)",
        "", "", "", "", "", "",
    };
    s.tchoice = {"author", "none", "none", "none", "none", "none", "none"};
    s.mask = 2;
    s.format = 0;
    s.headers = true;
    s.sort = true;
    s.fullname = false;
    return s;
}

StoredSettings StoredSettings::WindowInitial()
{
    StoredSettings s = BuiltInDefaults();
    s.cyrillic = false;
    return s;
}

SettingValue StoredSettings::Get(SettingId id) const
{
    if (int i = RowIndex(id, SettingId::song1, 8); i >= 0)
        return song[static_cast<std::size_t>(i)];
    if (int i = RowIndex(id, SettingId::schoice1, 7); i >= 0)
        return schoice[static_cast<std::size_t>(i)];
    if (int i = RowIndex(id, SettingId::title1, 8); i >= 0)
        return title[static_cast<std::size_t>(i)];
    if (int i = RowIndex(id, SettingId::tchoice1, 7); i >= 0)
        return tchoice[static_cast<std::size_t>(i)];
    switch (id) {
    case SettingId::flname: return flname;
    case SettingId::cyrillic: return cyrillic;
    case SettingId::PathToWinamp: return PathToWinamp;
    case SettingId::mask: return mask;
    case SettingId::format: return format;
    case SettingId::headers: return headers;
    case SettingId::sort: return sort;
    case SettingId::fullname: return fullname;
    default: break;
    }
    return {};
}

// A value of the wrong kind for id raises std::bad_variant_access.
void StoredSettings::Set(SettingId id, const SettingValue& value)
{
    if (int i = RowIndex(id, SettingId::song1, 8); i >= 0) {
        song[static_cast<std::size_t>(i)] = std::get<std::string>(value);
        return;
    }
    if (int i = RowIndex(id, SettingId::schoice1, 7); i >= 0) {
        schoice[static_cast<std::size_t>(i)] = std::get<std::string>(value);
        return;
    }
    if (int i = RowIndex(id, SettingId::title1, 8); i >= 0) {
        title[static_cast<std::size_t>(i)] = std::get<std::string>(value);
        return;
    }
    if (int i = RowIndex(id, SettingId::tchoice1, 7); i >= 0) {
        tchoice[static_cast<std::size_t>(i)] = std::get<std::string>(value);
        return;
    }
    switch (id) {
    case SettingId::flname: flname = std::get<bool>(value); break;
    case SettingId::cyrillic: cyrillic = std::get<bool>(value); break;
    case SettingId::PathToWinamp: PathToWinamp = std::get<std::string>(value); break;
    case SettingId::mask: mask = std::get<int32_t>(value); break;
    case SettingId::format: format = std::get<int32_t>(value); break;
    case SettingId::headers: headers = std::get<bool>(value); break;
    case SettingId::sort: sort = std::get<bool>(value); break;
    case SettingId::fullname: fullname = std::get<bool>(value); break;
    default: break;
    }
}

void LoadStoredSettings(SettingsStore& store, const SettingApplier& apply)
{
    // Each value is read from the file when its turn comes, so that a file
    // that becomes unreadable stops the load at that value.
    for (const SettingDef& def : SettingDefs()) {
        switch (def.kind) {
        case SettingKind::Boolean:
            apply(def.id, store.ReadBool(kSettingsSection, def.name, false));
            break;
        case SettingKind::Integer:
            apply(def.id, store.ReadInteger(kSettingsSection, def.name, 0));
            break;
        case SettingKind::String:
            apply(def.id, store.ReadString(kSettingsSection, def.name, std::string()));
            break;
        }
    }
}

StoredSettings ReadStoredSettings(SettingsStore& store)
{
    StoredSettings values;
    LoadStoredSettings(store, [&values](SettingId id, const SettingValue& value) { values.Set(id, value); });
    return values;
}

void StoreSettings(SettingsStore& store, const StoredSettings& values)
{
    std::vector<NamedSettingText> texts;
    texts.reserve(kSettingCount + 1);
    for (const SettingDef& def : SettingDefs()) {
        SettingValue value = values.Get(def.id);
        std::string text;
        switch (def.kind) {
        case SettingKind::Boolean: text = SettingsStore::BoolText(std::get<bool>(value)); break;
        case SettingKind::Integer: text = SettingsStore::IntegerText(std::get<int32_t>(value)); break;
        case SettingKind::String: text = std::get<std::string>(value); break;
        }
        texts.push_back({def.name, std::move(text)});
        // The marker follows the first three values.
        if (def.id == SettingId::PathToWinamp)
            texts.push_back({"created", SettingsStore::BoolText(true)});
    }
    store.WriteValues(kSettingsSection, texts);
}

void ApplyStoredSettings(const StoredSettings& values, const SettingApplier& apply)
{
    for (const SettingDef& def : SettingDefs())
        apply(def.id, values.Get(def.id));
}

} // namespace pellucon
