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

TFormStorage::TFound TFormStorage::load() const {
    TFound found{LoadIniFile(fileName_)};
    found.Missing = found.File.Status == TLoadStatus::Missing;
    if (found.Missing && !fallbackName_.empty()) {
        TLoadResult fallback = LoadIniFile(fallbackName_);
        if (fallback.Status == TLoadStatus::Loaded)
            found.File = std::move(fallback);
    }
    return found;
}

std::array<std::string, StoredProperties.size()>
TFormStorage::texts(const TStoredControls& controls) {
    std::array<std::string, StoredProperties.size()> out;
    for (std::size_t i = 0; i < StoredProperties.size(); ++i)
        out[i] = StoredText(controls.Value(i));
    return out;
}

namespace {

// A file whose version is below 0 is not read; it is written whole.
bool Readable(const TIniDocument& doc, std::string_view section) {
    const std::optional<std::string> version = doc.Read(section, VersionKey);
    return !version || ParseInteger(TrimValue(*version)) >= 0;
}

} // namespace

TLoadStatus TFormStorage::RestoreSettings(TStoredControls& controls,
                                          std::string_view decimalPoint) {
    saved_ = false;
    const TLoadResult file = load().File;
    const TIniDocument& doc = file.Document; // empty unless loaded
    lastError_ = file.Reason;

    if (Readable(doc, section_)) {
        for (std::size_t i = 0; i < StoredProperties.size(); ++i) {
            const TStoredProperty& p = StoredProperties[i];
            // The control's own value is the default for a missing key.
            const std::string current = KindText(controls.Value(i));
            const std::optional<std::string> read = doc.Read(section_, p.Key);
            const std::string text(TrimValue(read ? *read : current));
            TStoredValue value;
            if (ConvertStoredText(p.Kind, text, decimalPoint, value))
                controls.Assign(i, value);
        }
    }
    held_ = texts(controls);
    restored_ = true;
    return file.Status;
}

TSaveOutcome TFormStorage::SaveSettings(const TStoredControls& controls) {
    if (!restored_)
        return TSaveOutcome::NotRestored;
    const std::array<std::string, StoredProperties.size()> now = texts(controls);
    // Read again and replaced under one lock: a save of another program in
    // between is not lost.
    const TSaveLock lock(fileName_);
    TFound found = load();
    // What could not be read is never written over.
    if (found.File.Status != TLoadStatus::Loaded && found.File.Status != TLoadStatus::Missing) {
        lastError_ = found.File.Reason;
        return TSaveOutcome::Failed;
    }
    TIniDocument& doc = found.File.Document;
    const bool whole = found.Missing || !Readable(doc, section_);
    bool changed = false;
    const auto write = [&](std::string_view key, std::string_view text) {
        doc.Write(section_, key, text);
        changed = true;
    };
    if (whole || !doc.Read(section_, VersionKey))
        write(VersionKey, VersionText);
    for (std::size_t i = 0; i < StoredProperties.size(); ++i) {
        const std::string_view key = StoredProperties[i].Key;
        if (whole || now[i] != held_[i] || !doc.Read(section_, key))
            write(key, now[i]);
    }
    if (changed) {
        if (const TWriteResult written = SaveIniFile(fileName_, doc.Text()); !written) {
            lastError_ = written.Reason;
            return TSaveOutcome::Failed;
        }
    }
    lastError_.clear();
    held_ = now;
    saved_ = true;
    return TSaveOutcome::Saved;
}

} // namespace vantrel::settings
