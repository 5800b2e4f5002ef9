#pragma once
// The palettes of a desktop's light and dark theme, for the tests and tools
// that look at the windows under both.

#include <QColor>
#include <QPalette>

#include <initializer_list>

namespace vantrel::ui::test_palettes {

// The palettes of a desktop's light and dark theme, as Qt takes them from
// GNOME's Adwaita and Adwaita dark with the Fusion style: text, faces and
// selection, for the active window and for switched-off controls.
struct TRoleColours {
    QPalette::ColorRole Role;
    const char* Active;
    const char* Disabled;
};

inline QPalette MakePalette(std::initializer_list<TRoleColours> roles) {
    QPalette p;
    for (const TRoleColours& r : roles) {
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
            p.setColor(g, r.Role, QColor(QLatin1String(r.Active)));
        p.setColor(QPalette::Disabled, r.Role, QColor(QLatin1String(r.Disabled)));
    }
    return p;
}

inline QPalette LightPalette() {
    return MakePalette({{QPalette::WindowText, "#000000", "#bebebe"},
                        {QPalette::Button, "#efefef", "#efefef"},
                        {QPalette::Light, "#ffffff", "#ffffff"},
                        {QPalette::Midlight, "#cacaca", "#cacaca"},
                        {QPalette::Dark, "#9f9f9f", "#bebebe"},
                        {QPalette::Mid, "#b8b8b8", "#b8b8b8"},
                        {QPalette::Text, "#000000", "#bebebe"},
                        {QPalette::BrightText, "#ffffff", "#ffffff"},
                        {QPalette::ButtonText, "#000000", "#bebebe"},
                        {QPalette::Base, "#ffffff", "#efefef"},
                        {QPalette::Window, "#efefef", "#efefef"},
                        {QPalette::Shadow, "#767676", "#b1b1b1"},
                        {QPalette::Highlight, "#308cc6", "#919191"},
                        {QPalette::HighlightedText, "#ffffff", "#ffffff"},
                        {QPalette::Link, "#0000ff", "#0000ff"},
                        {QPalette::LinkVisited, "#ff00ff", "#ff00ff"},
                        {QPalette::AlternateBase, "#f7f7f7", "#f7f7f7"},
                        {QPalette::ToolTipBase, "#ffffdc", "#ffffdc"},
                        {QPalette::ToolTipText, "#000000", "#000000"},
                        {QPalette::PlaceholderText, "#000000", "#000000"}});
}

inline QPalette DarkPalette() {
    return MakePalette({{QPalette::WindowText, "#f0f0f0", "#828282"},
                        {QPalette::Button, "#323232", "#323232"},
                        {QPalette::Light, "#4b4b4b", "#4b4b4b"},
                        {QPalette::Midlight, "#2a2a2a", "#2a2a2a"},
                        {QPalette::Dark, "#212121", "#bebebe"},
                        {QPalette::Mid, "#262626", "#262626"},
                        {QPalette::Text, "#f0f0f0", "#828282"},
                        {QPalette::BrightText, "#4b4b4b", "#4b4b4b"},
                        {QPalette::ButtonText, "#f0f0f0", "#828282"},
                        {QPalette::Base, "#242424", "#323232"},
                        {QPalette::Window, "#323232", "#323232"},
                        {QPalette::Shadow, "#191919", "#252525"},
                        {QPalette::Highlight, "#308cc6", "#919191"},
                        {QPalette::HighlightedText, "#f0f0f0", "#f0f0f0"},
                        {QPalette::Link, "#308cc6", "#308cc6"},
                        {QPalette::LinkVisited, "#ff00ff", "#ff00ff"},
                        {QPalette::AlternateBase, "#2b2b2b", "#2b2b2b"},
                        {QPalette::ToolTipBase, "#ffffdc", "#ffffdc"},
                        {QPalette::ToolTipText, "#000000", "#000000"},
                        {QPalette::PlaceholderText, "#f0f0f0", "#f0f0f0"}});
}

} // namespace vantrel::ui::test_palettes
