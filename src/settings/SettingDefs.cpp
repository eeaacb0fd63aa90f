/*
 * Holds the table that ties a stored value's name to its kind, default, window control and place
 * in StoredSettings. Field and Slot build the rows from a member pointer given as a template
 * argument, so the kind follows from the member's type and cannot disagree with it. Get and Set
 * reach the member through the row's slot function, which lets callers handle values of different
 * types in one loop.
 */
#include "settings/SettingDefs.h"

#include "settings/StoredSettings.h"
#include "settings/WindowScale.h"

#include <stdexcept>
#include <type_traits>

namespace pellucon {

namespace {

template <class T>
constexpr SettingKind KindOf()
{
    if constexpr (std::is_same_v<T, bool>)
        return SettingKind::Boolean;
    else if constexpr (std::is_same_v<T, int32_t>)
        return SettingKind::Integer;
    else {
        // A member of another type stops the build here instead of getting a wrong kind.
        static_assert(std::is_same_v<T, std::string>);
        return SettingKind::String;
    }
}

template <class Member>
struct MemberType;
// Takes the value type out of a member pointer: for `bool StoredSettings::*` it is bool. Field
// uses it to type the default as well, so a default that does not convert to the member's type
// fails to compile.
template <class T>
struct MemberType<T StoredSettings::*> {
    using type = T;
};

// A value held in a member of its own.
template <auto Member>
SettingDef Field(const char* name, typename MemberType<decltype(Member)>::type builtIn, const char* control)
{
    using T = typename MemberType<decltype(Member)>::type;
    // The lambda captures nothing, as Member is a template argument; only so does it convert to
    // the plain function pointer that `slot` is. It takes the record at each call, so one row
    // serves any record.
    return {name, KindOf<T>(), SettingValue(std::move(builtIn)), control,
            [](StoredSettings& values) -> SettingSlot { return &(values.*Member); }};
}

// A template text: fragment or field choice `Index` of a row of them; its
// control is named after the value.
template <auto Row, std::size_t Index>
SettingDef Slot(const char* name, std::string builtIn)
{
    // Index counts from 0 while the stored names count from 1: index 0 of `song` is "song1".
    // std::get checks the index when compiling, so a row past the end cannot be built.
    return {name, SettingKind::String, SettingValue(std::move(builtIn)), name,
            [](StoredSettings& values) -> SettingSlot { return &std::get<Index>(values.*Row); }};
}

} // namespace

// The result is a copy, which later changes of the record do not touch.
SettingValue SettingDef::Get(const StoredSettings& values) const
{
    // The slot only points into the record; nothing is written through it here.
    return std::visit([](auto* field) { return SettingValue(*field); }, slot(const_cast<StoredSettings&>(values)));
}

void SettingDef::Set(StoredSettings& values, const SettingValue& value) const
{
    // The slot's pointer type picks the alternative to read: a bool* asks for the bool. With a
    // value of another kind std::get throws before the assignment, so the record keeps what it
    // had.
    std::visit([&value](auto* field) { *field = std::get<std::remove_pointer_t<decltype(field)>>(value); },
               slot(values));
}

const std::array<SettingDef, kSettingCount>& SettingDefs()
{
    using S = StoredSettings;
    // The table is built at the first call and shared by later ones. Its rows must number exactly
    // kSettingCount: one too many does not compile, but one too few would leave a last row with a
    // null name and a null slot, which the loops over the table would then use.
    static const std::array<SettingDef, kSettingCount> defs = {{
        Field<&S::flname>("flname", false, "flname"),
        Field<&S::cyrillic>("cyrillic", true, "decyr"),
        // The desktop's opener plays the song unless the user names a player.
        Field<&S::PathToWinamp>("PathToWinamp", "xdg-open", "Edit6"),
        Slot<&S::song, 0>("song1", R"(<td align="right"><font face="helvetica,arial" size=2>)"),
        Slot<&S::song, 1>("song2", R"(.</td><td><a href = ")"),
        Slot<&S::song, 2>("song3", R"("><font face="helvetica,arial" size=2>)"),
        Slot<&S::song, 3>("song4", R"(</a></td><td align="right"><font face="helvetica,arial" size=2>)"),
        Slot<&S::song, 4>("song5", R"(</td><td><font color="#DD55AA" face="helvetica,arial" size=2><b>)"),
        Slot<&S::song, 5>("song6",
                          R"(</b></td><td align="center"><font face="helvetica,arial" size=2><a href=")"),
        Slot<&S::song, 6>("song7", R"(">)"),
        Slot<&S::song, 7>("song8", R"(</a></td>)"),
        Slot<&S::schoice, 0>("schoice1", "number"),
        Slot<&S::schoice, 1>("schoice2", "stream"),
        Slot<&S::schoice, 2>("schoice3", "title"),
        Slot<&S::schoice, 3>("schoice4", "time/bps"),
        Slot<&S::schoice, 4>("schoice5", "type"),
        Slot<&S::schoice, 5>("schoice6", "filename"),
        Slot<&S::schoice, 6>("schoice7", "filesize"),
        Slot<&S::title, 0>("title1", R"(<td colspan=4 bgcolor="#ffebcd"><font face="helvetica,arial" size=2>)"),
        Slot<&S::title, 1>("title2", R"(</font></td><td width=80 bgcolor="#ffebcd">)"
                                     R"(<font face="helvetica,arial" size=2><center>Download</font></td>)"),
        Slot<&S::title, 2>("title3", ""),
        Slot<&S::title, 3>("title4", ""),
        Slot<&S::title, 4>("title5", ""),
        Slot<&S::title, 5>("title6", ""),
        Slot<&S::title, 6>("title7", ""),
        Slot<&S::title, 7>("title8", ""),
        Slot<&S::tchoice, 0>("tchoice1", "author"),
        Slot<&S::tchoice, 1>("tchoice2", "none"),
        Slot<&S::tchoice, 2>("tchoice3", "none"),
        Slot<&S::tchoice, 3>("tchoice4", "none"),
        Slot<&S::tchoice, 4>("tchoice5", "none"),
        Slot<&S::tchoice, 5>("tchoice6", "none"),
        Slot<&S::tchoice, 6>("tchoice7", "none"),
        Field<&S::mask>("mask", 2, "Mask"),
        Field<&S::format>("format", 0, "Format"),
        Field<&S::headers>("headers", true, "headers"),
        Field<&S::sort>("sort", true, "Sort"),
        Field<&S::fullname>("fullname", false, "Fullname"),
        // Read again at the next start, before the window is made.
        Field<&S::scale>(kWindowScaleSettingName, "1", "WindowScaleMenu"),
    }};
    return defs;
}

const SettingDef& SettingNamed(std::string_view name)
{
    // The comparison is by characters and exact, letter case included: "pathtowinamp" finds no
    // row.
    for (const SettingDef& def : SettingDefs()) {
        if (name == def.name)
            return def;
    }
    throw std::out_of_range("no stored value is named " + std::string(name));
}

} // namespace pellucon
