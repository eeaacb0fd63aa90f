// The "codepage" setting: read on its own, written on its own, and left alone
// by the store of the control values.

#include "settings/CodePageSetting.h"
#include "settings/SettingsStore.h"
#include "settings/StoredSettings.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace pellucon {
namespace {

TEST(CodePageSetting, ReadsOnly1251Or1252)
{
    test::TempDir home;
    const std::string file = home / "pellucon/settings.ini";
    // The text is read as an integer first, so 0x4E4, which is 1252, is accepted. Any other
    // number, an empty value or a word falls back to 1251, as does a line that is not there.
    const struct {
        const char* stored;  // nullptr: no such line
        int32_t read;
    } cases[] = {
        {nullptr, 1251}, {"1252", 1252}, {"1251", 1251}, {"0x4E4", 1252},
        {"866", 1251},   {"", 1251},     {"western", 1251},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        test::WriteBytes(file, std::string("[Settings]\ncreated=1\n") +
                                   (c.stored ? std::string("codepage=") + c.stored + "\n" : ""));
        SettingsStore store(file);
        EXPECT_EQ(CodePageNumber(ReadCodePageSetting(store)), c.read);
    }
    // A file that does not exist gives the default as well and raises no error.
    SettingsStore missing(home / "nothing/settings.ini");
    EXPECT_EQ(ReadCodePageSetting(missing), TCodePage::Cp1251);
}

TEST(CodePageSetting, AutoIsStoredAndReadAsItsWord)
{
    test::TempDir home;
    const std::string file = home / "pellucon/settings.ini";
    // The word has to match exactly: a capital letter or a blank after it makes the value fall
    // back to 1251, and so does the number 0.
    const struct {
        const char* stored;
        TCodePage read;
    } cases[] = {{"auto", TCodePage::Auto}, {"Auto", TCodePage::Cp1251}, {"auto ", TCodePage::Cp1251},
                 {"0", TCodePage::Cp1251}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        test::WriteBytes(file, std::string("[Settings]\ncodepage=") + c.stored + "\n");
        SettingsStore store(file);
        EXPECT_EQ(ReadCodePageSetting(store), c.read);
    }
    // The file still holds codepage=0 from the last case. Storing must replace that line and not
    // add a second one, which is why the whole file is compared.
    SettingsStore store(file);
    StoreCodePageSetting(store, TCodePage::Auto);
    EXPECT_EQ(test::ReadBytes(file), "[Settings]\ncodepage=auto\n");
    EXPECT_EQ(ReadCodePageSetting(store), TCodePage::Auto);
    StoreCodePageSetting(store, TCodePage::Cp1252);
    EXPECT_EQ(test::ReadBytes(file), "[Settings]\ncodepage=1252\n");
}

TEST(CodePageSetting, StoredAloneAndKeptByTheControlValues)
{
    test::TempDir home;
    SettingsStore store(home / "pellucon/settings.ini");
    store.Open();
    StoreSettings(store, StoredSettings::WindowInitial());
    StoreCodePageSetting(store, TCodePage::Cp1252);
    EXPECT_EQ(ReadCodePageSetting(store), TCodePage::Cp1252);
    // This writes the control values over a file that already has a code page; the line must
    // survive with its value.
    StoreSettings(store, StoredSettings::BuiltInDefaults());  // "Save settings"
    EXPECT_EQ(ReadCodePageSetting(store), TCodePage::Cp1252);
    // The line breaks on both sides make sure that a whole line matches and not part of a longer
    // one.
    EXPECT_NE(test::ReadBytes(store.filePath()).find("\ncodepage=1252\n"), std::string::npos);
}

} // namespace
} // namespace pellucon
