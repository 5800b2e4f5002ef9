#pragma once
// A picture kept as PNG files, one for each side it is drawn at. A file is
// read when its side is first shown (a button at device pixel ratio 1 never
// reads its file for ratio 2); a side with no file of its own is the
// nearest larger one, scaled.

#include <QIcon>
#include <QList>
#include <QString>

namespace vantrel::ui {

// `pattern` is the files' path with %1 for the side, e.g. ":/pictures/help-%1.png".
QIcon PictureFiles(const QString& pattern, const QList<int>& sides);

} // namespace vantrel::ui
