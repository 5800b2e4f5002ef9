#pragma once
// Small conversions from the engine's plain values to Qt's, shared by the
// windows and their tests.

#include <QColor>
#include <QString>
#include <QStringList>

#include <initializer_list>

#include "engine/colours.h"
#include "ui/qt_string.h"

namespace vantrel::ui {

inline QColor ToQColor(TColour c) {
    const TRgb rgb = ColourRgb(c);
    return QColor(rgb.r, rgb.g, rgb.b);
}

// Lines of a hint or tooltip, joined by `separator`.
inline QString JoinLines(std::initializer_list<const char*> lines,
                         const QString& separator = QStringLiteral("\n")) {
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out.join(separator);
}

} // namespace vantrel::ui
