#pragma once
// An engine text as Qt's: QtCore alone, so the help reader, which links
// nothing more, takes it too.

#include <QString>

#include <string_view>

namespace vantrel::ui {

// An engine text (UTF-8) as a QString.
inline QString FromStd(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace vantrel::ui
