// The help file reader: any bytes read as the Markdown help file give topics
// (each number once, found by that number, title and text without blanks at
// the ends, duplicates of numbers it holds) and never an error, since every
// text is a help file of some sort. The same bytes as a stored name table
// are taken whole or refused whole, and a link target gives a topic number
// or none.

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "ui/help/context_hash.h"
#include "ui/help/help_context_map.h"
#include "ui/help/help_file.h"

using namespace vantrel::ui;

namespace {

bool Trimmed(const QString& text) {
    return text == text.trimmed();
}

void HelpText(const QByteArray& bytes) {
    const THelpFile file = THelpFile::Parse(QString::fromUtf8(bytes));
    FUZZ_CHECK(file.Loaded && file.Error.isEmpty(), "a text read as no help file: %s",
               qPrintable(file.Error));
    std::set<int> contexts;
    for (const THelpTopic& topic : file.Topics) {
        FUZZ_CHECK(topic.Context >= 0 && topic.Context <= 999999999, "topic number %d",
                   topic.Context);
        FUZZ_CHECK(contexts.insert(topic.Context).second, "topic %d listed twice", topic.Context);
        FUZZ_CHECK(file.Find(topic.Context) == &topic, "topic %d not found by its number",
                   topic.Context);
        FUZZ_CHECK(Trimmed(topic.Title) && Trimmed(topic.Markdown),
                   "topic %d has blanks at the ends: \"%s\"", topic.Context,
                   qPrintable(topic.Title));
    }
    for (const int duplicate : file.Duplicates)
        FUZZ_CHECK(contexts.count(duplicate) == 1, "duplicate %d of no topic", duplicate);
}

void NameTable(const QByteArray& bytes) {
    THelpContextMap map;
    if (map.setFileData(bytes)) {
        FUZZ_CHECK(map.FileData() == bytes && map.EntryCount() == (bytes.size() - 4) / 8,
                   "a table of %lld bytes kept as %d entries", static_cast<long long>(bytes.size()),
                   map.EntryCount());
    } else {
        FUZZ_CHECK(map.FileData().isEmpty() && map.EntryCount() == 0,
                   "a refused table kept %d entries", map.EntryCount());
    }
    // Any key, of any bytes, looks up without trouble.
    const std::string_view key(bytes.constData(),
                               static_cast<std::size_t>(std::min<qsizetype>(bytes.size(), 64)));
    const std::int32_t context = map.Lookup(key);
    FUZZ_CHECK(context == 0 || map.EntryCount() > 0, "empty table gave %d", context);
}

void LinkTarget(const QByteArray& bytes) {
    const qsizetype end = bytes.indexOf('\n');
    const QString target = QString::fromUtf8(end < 0 ? bytes : bytes.first(end));
    const int context = LinkContext(target);
    FUZZ_CHECK(context >= 0 && context <= 999999999, "link \"%s\" gave %d", qPrintable(target),
               context);
    if (context != 0)
        FUZZ_CHECK(target == QStringLiteral("#") + QString::number(context).rightJustified(
                                                       target.size() - 1, QLatin1Char('0')),
                   "link \"%s\" gave %d", qPrintable(target), context);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    HelpText(bytes);
    NameTable(bytes);
    LinkTarget(bytes);
    return 0;
}
