// The INI layer: any text, then one key written. Every line but the written
// one comes back byte for byte, a read gives the written value back, and
// other keys read as before.

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

#include "fuzz/fuzz_check.h"
#include "settings/ini_file.h"
#include "settings/value_text.h"

using namespace vantrel::settings;

namespace {

// A name the settings code could write: one line, not a comment or a
// section header, no "=" (keys) or "]" (sections), no blanks at the ends.
bool UsableName(std::string_view name, bool isSection) {
    if (name.empty() || TrimValue(name) != name || name.front() == ';' || name.front() == '[')
        return false;
    for (const char c : name) {
        if (c == '\n' || c == '\r' || c == '=' || (isSection && c == ']'))
            return false;
    }
    return true;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::string section = in.ConsumeRandomLengthString(24);
    const std::string key = in.ConsumeRandomLengthString(24);
    std::string value = in.ConsumeRandomLengthString(2100);
    const std::string otherSection = in.ConsumeRandomLengthString(24);
    const std::string otherKey = in.ConsumeRandomLengthString(24);
    const std::string text = in.ConsumeRemainingBytesAsString();

    TIniDocument doc(text);
    // Reading any text never fails, whatever the names.
    (void)doc.Read(section, key);
    (void)doc.LineEnding();
    const auto otherBefore = doc.Read(otherSection, otherKey);

    if (!UsableName(section, true) || !UsableName(key, false))
        return 0;
    for (char& c : value) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    const std::string written = QuoteForWrite(value);
    doc.Write(section, key, written);
    const std::string& after = doc.Text();

    // One change: an insertion, or the text of a single line replaced.
    std::size_t prefix = 0;
    while (prefix < text.size() && prefix < after.size() && text[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < text.size() - prefix && suffix < after.size() - prefix &&
           text[text.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::string removed = text.substr(prefix, text.size() - prefix - suffix);
    FUZZ_CHECK(removed.find('\n') == std::string::npos, "a line break was lost: %zu bytes removed",
               removed.size());
    FUZZ_CHECK(after.starts_with(text.substr(0, prefix)), "prefix changed");

    const auto read = doc.Read(section, key);
    const std::string expected(TrimValue(value).substr(0, MaxValueLength));
    FUZZ_CHECK(read.has_value(), "the written key reads as missing");
    FUZZ_CHECK(*read == expected, "read back \"%s\", wrote \"%s\"", read->c_str(),
               expected.c_str());

    if (!(SameName(section, otherSection) && SameName(key, otherKey))) {
        FUZZ_CHECK(doc.Read(otherSection, otherKey) == otherBefore, "another key changed");
    }

    // A second write of the same key replaces it in place.
    const std::size_t length = after.size();
    const std::string first = after;
    doc.Write(section, key, written);
    FUZZ_CHECK(doc.Text() == first, "rewriting the same value changed the text (%zu bytes before)",
               length);
    return 0;
}
