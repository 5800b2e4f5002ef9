#include "ui/help/help_engine.h"

namespace vantrel::ui {

HelpData PackPopupPos(QPoint p) {
    const auto x = static_cast<std::uint16_t>(p.x());
    const auto y = static_cast<std::uint16_t>(p.y());
    return static_cast<HelpData>(x) | (static_cast<HelpData>(y) << 16);
}

QPoint UnpackPopupPos(HelpData data) {
    // Both halves are signed: a screen left of or above the primary one has
    // negative coordinates.
    const auto x = static_cast<std::int16_t>(static_cast<std::uint16_t>(data & 0xFFFF));
    const auto y = static_cast<std::int16_t>(static_cast<std::uint16_t>((data >> 16) & 0xFFFF));
    return {x, y};
}

void RecordingHelpEngine::Request(const QString& helpFile, unsigned command, HelpData data,
                                  QWidget* owner) {
    requests_.push_back({helpFile, command, data, owner});
}

} // namespace vantrel::ui
