/*
 * Writes through QSaveFile, which fills a temporary file and replaces the target only on commit,
 * so a failed write leaves an older file untouched.
 */
#include "ui/pictures/generated_source.h"

#include <QSaveFile>
#include <QString>

#include <cstdio>

namespace vantrel::ui {

bool WriteGeneratedSource(const char* tool, const char* path, const std::string& text) {
    QSaveFile file(QString::fromLocal8Bit(path));
    const auto size = static_cast<qint64>(text.size());
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), size) != size ||
        !file.commit()) {
        std::fprintf(stderr, "%s: cannot write %s\n", tool, path);
        return false;
    }
    return true;
}

} // namespace vantrel::ui
