#include "ui/widgets/fonts.h"

#include <algorithm>

#include <QFontDatabase>
#include <QStringList>

namespace vantrel::ui {

namespace {

// The first face of the list this machine has, alone; the whole list where
// it has none of them. Every face the font matcher is asked for and does not
// find costs it a search through all the fonts, each time a size or weight
// is set up. And the faces named after the first are the fall-backs for
// characters the first lacks, which the matcher sorts all the fonts for as
// soon as the face is set up; named alone, the face takes the fall-backs the
// font configuration gives it, looked up only if a character is missing.
QStringList InstalledFace(const QStringList& faces) {
    static const QStringList installed = QFontDatabase::families();
    const auto found = std::find_if(faces.begin(), faces.end(), [](const QString& face) {
        return installed.contains(face, Qt::CaseInsensitive);
    });
    if (found == faces.end())
        return faces;
    return {*found};
}

} // namespace

QFont LucidaConsole(int pixelSize) {
    // Lucida Console is rarely installed outside Windows; the list keeps
    // the look monospaced wherever the program runs.
    static const QStringList faces =
        InstalledFace({QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"),
                       QStringLiteral("Liberation Mono"), QStringLiteral("monospace")});
    QFont f(faces.front());
    f.setFamilies(faces);
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixelSize);
    return f;
}

QFont MsSansSerif(int pixelSize, bool bold) {
    static const QStringList faces =
        InstalledFace({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                       QStringLiteral("Liberation Sans"), QStringLiteral("sans-serif")});
    QFont f(faces.front());
    f.setFamilies(faces);
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    // The fall-back faces run about a fifth wider than MS Sans Serif;
    // narrowing them keeps captions inside the widths the windows give them.
    if (faces.front() != QLatin1String("MS Sans Serif"))
        f.setStretch(81);
    return f;
}

} // namespace vantrel::ui
