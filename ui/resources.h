#pragma once
// The pictures of the windows' buttons and the window icon: PNG files in the
// program's resources (ui/pictures/, drawn by tools/draw_pictures), at the
// sides the buttons show them at device pixel ratios 1 and 2.

#include <QIcon>

class QAbstractButton;

namespace vantrel::ui {

enum class TPicture {
    KilobitSize, // "K" over "1024": flips the kilobit size
    Alignment,   // "8/16": flips the rate alignment
    Tweak,       // a slider knob on a scale: the fine-tune window
    Calculator,  // a small calculator: the user-defined capacity
    Help,        // a question mark on a yellow disc: help
};
inline constexpr TPicture AllPictures[] = {TPicture::KilobitSize, TPicture::Alignment,
                                           TPicture::Tweak, TPicture::Calculator, TPicture::Help};

// The colour a button's picture is shown on: the button's face, or the
// window's behind a flat (auto-raised) tool button.
QColor PictureBackground(const QAbstractButton* button);
// The picture drawn for a background like `behind`: pictures that do not
// carry their own background come in light inks for a dark one.
QIcon ButtonPicture(TPicture which, const QColor& behind);
// Sets the button's picture for the background it shows it on.
void ShowPicture(QAbstractButton* button, TPicture which);
QIcon ApplicationPicture(); // the window icon, at 16, 32 and 48 pixels

// The installed icon of the program named `appId`, or an empty string: in
// the icon folder beside the program's own installation (`programFolder` is
// its bin folder), else in the shared data folders. Both are where the
// program installs it, in the hicolor theme.
QString InstalledIconFile(const QString& appId, const QString& programFolder);
// The icon every window shows: the installed one, else the window icon's
// pictures.
QIcon ApplicationIcon(const QString& appId, const QString& programFolder);

} // namespace vantrel::ui
