#include "ui/help/help_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <set>

#include "settings/settings_place.h"
#include "ui/qt_string.h"

namespace vantrel::ui {

QString LocateHelpFile(const QString& executableFolder) {
    const QString name = QStringLiteral("Kestrum.hlp");
    const QDir folder(executableFolder);
    const QString beside = folder.filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    const QString data = FromStd(settings::InstalledDataFolder);
    const QString installed = QDir::cleanPath(folder.filePath(data + QLatin1Char('/') + name));
    return QFileInfo::exists(installed) ? installed : beside;
}

const THelpTopic* THelpFile::Find(int context) const {
    // The result points into Topics, so it holds only while that vector is neither changed nor
    // destroyed.
    for (const THelpTopic& t : Topics)
        if (t.Context == context)
            return &t;
    return nullptr;
}

THelpFile THelpFile::Parse(const QString& text) {
    static const QRegularExpression heading(QStringLiteral("^#[ \\t]+(.*?)[ \\t#]*$"));
    // At most nine digits, so the largest number, 999999999, still fits an int and toInt() cannot
    // overflow. A heading with a longer number counts as a book.
    static const QRegularExpression numbered(QStringLiteral("^([0-9]{1,9})[ \\t]+(.+)$"));
    static const QRegularExpression fence(QStringLiteral("^[ ]{0,3}(```|~~~)"));

    THelpFile file;
    file.Loaded = true;
    QString book;
    THelpTopic* current = nullptr;
    QStringList body;
    std::set<int> seen;
    bool inFence = false;
    bool skipping = false; // a duplicate topic's text is left out

    const auto finish = [&] {
        if (current)
            current->Markdown = body.join(QLatin1Char('\n')).trimmed();
        body.clear();
    };

    QString normalised = text;
    normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = normalised.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (fence.match(line).hasMatch())
            inFence = !inFence;
        const QRegularExpressionMatch h = inFence ? QRegularExpressionMatch() : heading.match(line);
        if (!h.hasMatch()) {
            if ((current || !file.Topics.empty()) && !skipping)
                body << line;
            continue;
        }
        finish();
        const QString content = h.captured(1);
        const QRegularExpressionMatch n = numbered.match(content);
        if (!n.hasMatch()) {
            book = content;
            current = nullptr;
            skipping = true; // a book holds no text of its own
            continue;
        }
        const int context = n.captured(1).toInt();
        if (!seen.insert(context).second) {
            file.Duplicates.push_back(context);
            current = nullptr;
            skipping = true;
            continue;
        }
        // finish() has already stored the previous body, so it does not matter that push_back()
        // may move the topics and leave the old current dangling; it is set again at once.
        file.Topics.push_back({context, n.captured(2).trimmed(), QString(), book});
        current = &file.Topics.back();
        skipping = false;
    }
    // The last topic has no heading after it to close it.
    finish();
    return file;
}

THelpFile THelpFile::Load(const QString& path) {
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        THelpFile file;
        file.Path = path;
        file.Error =
            path.isEmpty() ? QStringLiteral("No help file has been named.") : f.errorString();
        return file;
    }
    THelpFile file = Parse(QString::fromUtf8(f.readAll()));
    file.Path = path;
    return file;
}

int LinkContext(const QString& target) {
    static const QRegularExpression link(QStringLiteral("^#([0-9]{1,9})$"));
    const QRegularExpressionMatch m = link.match(target);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace vantrel::ui
