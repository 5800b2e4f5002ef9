/*
 * Moves the stored control values between TStoredControls and the settings file, with one walk
 * over StoredProperties in each direction. RestoreSettings turns text into typed values through
 * ConvertStoredText, and SaveSettings turns them back through StoredText. A restore has to come
 * first: SaveSettings refuses until restored_ is set.
 */
#include "settings/form_storage.h"

#include <type_traits>

#include "settings/value_text.h"

namespace vantrel::settings {

std::string KindText(const TStoredValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, double>)
                return FormatNumber(v);
            else if constexpr (std::is_same_v<T, int>)
                return FormatInteger(v);
            else if constexpr (std::is_same_v<T, bool>)
                return FormatTruth(v);
            else
                return v;
        },
        value);
}

std::string StoredText(const TStoredValue& value) {
    return QuoteForWrite(KindText(value));
}

bool ConvertStoredText(TValueKind kind, std::string_view text, std::string_view decimalPoint,
                       TStoredValue& value) {
    switch (kind) {
    case TValueKind::Number:
        if (const auto v = ParseNumber(text, decimalPoint)) {
            value = *v;
            return true;
        }
        return false;
    case TValueKind::Integer:
        // Cannot fail, so an unreadable integer is assigned as 0 and not skipped.
        value = ParseInteger(text);
        return true;
    case TValueKind::Text:
        value = std::string(text);
        return true;
    case TValueKind::Truth:
        if (const auto v = ParseTruth(text)) {
            value = *v;
            return true;
        }
        return false;
    }
    return false;
}

TFormStorage::TFormStorage(std::string fileName, std::string section)
    : fileName_(std::move(fileName)), section_(std::move(section)) {}

TLoadResult TFormStorage::load() const {
    TLoadResult file = LoadIniFile(fileName_);
    // The fallback is tried only when the file is missing, not when it is unreadable; if the
    // fallback does not load either, the caller sees the first file's status.
    if (file.Status == TLoadStatus::Missing && !fallbackName_.empty()) {
        TLoadResult fallback = LoadIniFile(fallbackName_);
        if (fallback.Status == TLoadStatus::Loaded)
            return fallback;
    }
    return file;
}

TLoadStatus TFormStorage::RestoreSettings(TStoredControls& controls,
                                          std::string_view decimalPoint) {
    saved_ = false;
    const TLoadResult file = load();
    const TIniDocument& doc = file.Document; // empty unless loaded

    const std::optional<std::string> version = doc.Read(section_, VersionKey);
    // A missing version restores as well; only a negative one skips the loop.
    if (!version || ParseInteger(TrimValue(*version)) >= 0) {
        for (std::size_t i = 0; i < StoredProperties.size(); ++i) {
            const TStoredProperty& p = StoredProperties[i];
            // The control's own value is the default for a missing key.
            const std::string current = KindText(controls.Value(i));
            // A missing key still assigns: the control's current value goes through text and back,
            // so Assign runs for it too.
            const std::optional<std::string> read = doc.Read(section_, p.Key);
            const std::string text(TrimValue(read ? *read : current));
            TStoredValue value;
            if (ConvertStoredText(p.Kind, text, decimalPoint, value))
                controls.Assign(i, value);
        }
    }
    // Set whatever the file's status was, so a first save can create a missing file.
    restored_ = true;
    return file.Status;
}

TSaveOutcome TFormStorage::SaveSettings(const TStoredControls& controls) {
    if (!restored_)
        return TSaveOutcome::NotRestored;
    // Read again and not kept from the restore, so other entries changed in the file meanwhile
    // survive. A missing file gives an empty document, or the fallback's content, which is then
    // written under fileName_.
    TLoadResult file = load();
    // What could not be read is never written over.
    if (file.Status != TLoadStatus::Loaded && file.Status != TLoadStatus::Missing)
        return TSaveOutcome::Failed;
    TIniDocument& doc = file.Document;
    doc.Write(section_, VersionKey, VersionText);
    for (std::size_t i = 0; i < StoredProperties.size(); ++i)
        doc.Write(section_, StoredProperties[i].Key, StoredText(controls.Value(i)));
    if (!SaveIniFile(fileName_, doc.Text()))
        return TSaveOutcome::Failed;
    saved_ = true;
    return TSaveOutcome::Saved;
}

} // namespace vantrel::settings
