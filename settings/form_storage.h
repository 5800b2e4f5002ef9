#pragma once
// The settings window's storage: which control values persist, under which
// keys, and the two operations that read them from the settings file into
// the controls and write them back. The controls are reached through
// TStoredControls, so the desktop window assigns through its real controls
// and the planner through plain values that follow the same rules.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "settings/ini_file.h"
#include "settings/settings_table.h"

namespace vantrel::settings {

inline constexpr std::string_view SettingsFileName = "Kestrum.Dat";
inline constexpr std::string_view SettingsSection = "Default";
inline constexpr std::string_view VersionKey = "FormVersion";
inline constexpr std::string_view VersionText = "0";

enum class TValueKind { Number, Integer, Text, Truth };

struct TStoredProperty {
    std::string_view Key; // control name, "_", property name
    TValueKind Kind;
    std::size_t Setting; // its row in Settings
};

// The kind of a setting's `part`-th key: the audio list stores its entry
// index and then its text.
constexpr TValueKind StoredKind(TSettingKind kind, std::size_t part) {
    switch (kind) {
    case TSettingKind::Allowance:
    case TSettingKind::Spin:
    case TSettingKind::AudioRate:
        return TValueKind::Number;
    case TSettingKind::Choice:
        return TValueKind::Integer;
    case TSettingKind::Check:
        return TValueKind::Truth;
    case TSettingKind::AudioList:
        return part == 0 ? TValueKind::Integer : TValueKind::Text;
    }
    return TValueKind::Text;
}

// The stored properties, in the order they are read and written: the keys
// of the stored settings, in the table's order.
inline constexpr auto StoredProperties = [] {
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const TSetting& s : SettingsTable)
            for (std::string_view key : s.Keys)
                n += key.empty() ? 0 : 1;
        return n;
    }();
    std::array<TStoredProperty, count> properties{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < SettingsTable.size(); ++i)
        for (std::size_t part = 0; part < SettingsTable[i].Keys.size(); ++part)
            if (!SettingsTable[i].Keys[part].empty())
                properties[n++] = {SettingsTable[i].Keys[part],
                                   StoredKind(SettingsTable[i].Kind, part), i};
    return properties;
}();

// A value of its property's kind: double for a number, int for an integer,
// text, bool for a truth value.
using TStoredValue = std::variant<double, int, std::string, bool>;

// The controls whose values persist.
class TStoredControls {
public:
    virtual ~TStoredControls() = default;
    // The control's current value, of the property's kind.
    virtual TStoredValue Value(std::size_t property) const = 0;
    // Assigns through the control, which applies its own limits and events.
    virtual void Assign(std::size_t property, const TStoredValue& value) = 0;
};

// A value's text by kind, as a read of a missing key gives it back.
std::string KindText(const TStoredValue& value);
// A value's text as written: by kind, trimmed, quoted where a read would
// take its quotes away.
std::string StoredText(const TStoredValue& value);

// Converts a read text (already trimmed) by kind into `value`. False means
// the control keeps its value: a number or truth value that does not read.
// An integer that does not read is 0.
bool ConvertStoredText(TValueKind kind, std::string_view text, std::string_view decimalPoint,
                       TStoredValue& value);

enum class TSaveOutcome {
    Saved,
    NotRestored, // nothing to save before the first restore
    Failed,      // the file could not be written; it is as it was
};

class TFormStorage {
public:
    TFormStorage() = default;
    TFormStorage(std::string fileName, std::string section);

    void SetIniFileName(std::string fileName) { fileName_ = std::move(fileName); }
    const std::string& IniFileName() const { return fileName_; }
    // A file read in place of the settings file while that does not exist
    // (a copy shipped beside the program when the settings are kept in the
    // user's configuration folder). Its other content goes into the first
    // save; it is never written.
    void SetIniFallbackName(std::string fileName) { fallbackName_ = std::move(fileName); }
    const std::string& IniFallbackName() const { return fallbackName_; }
    void SetIniSection(std::string section) { section_ = std::move(section); }
    const std::string& IniSection() const { return section_; }

    // Reads the file into the controls. A missing file, section or key, and
    // anything that is not a settings file, leaves the controls as they are.
    // `decimalPoint` is the locale's, accepted besides ".". Returns how the
    // file was found.
    TLoadStatus RestoreSettings(TStoredControls& controls, std::string_view decimalPoint);
    // Writes the stored properties whose values changed since the last
    // restore or save into the file as it is now, read again just before,
    // and every one the file lacks ("FormVersion" included); another
    // program's change to a key this one did not change stays, and a file
    // that needs no key is left untouched. A file whose version is below 0
    // takes them all. The rest of the file is kept. Does nothing before the
    // first restore.
    TSaveOutcome SaveSettings(const TStoredControls& controls);

    bool Restored() const { return restored_; }
    bool SavedSinceRestore() const { return saved_; }
    // Why the last restore did not read the file, or the last save did not
    // write it, in the system's words where it gave some; empty when they
    // did (or found no file to read).
    const std::string& LastError() const { return lastError_; }

private:
    // The settings file as read: the fallback while the file is missing.
    struct TFound {
        TLoadResult File;
        bool Missing = false; // the settings file is not there (a fallback may be read instead)
    };
    TFound load() const;
    // The stored texts of the controls' values.
    static std::array<std::string, StoredProperties.size()> texts(const TStoredControls& controls);

    std::string fileName_;
    std::string fallbackName_;
    std::string section_{SettingsSection};
    bool restored_ = false;
    bool saved_ = false;
    std::string lastError_;
    // The stored texts as the last restore left them or the last save wrote
    // them: a save writes what differs from these.
    std::array<std::string, StoredProperties.size()> held_;
};

} // namespace vantrel::settings
