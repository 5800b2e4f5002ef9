#include "ui/widgets/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace vantrel::ui {

QFont LucidaConsole(int pixelSize) {
    QFont f(QStringLiteral("Lucida Console"));
    // Lucida Console is rarely installed outside Windows; the list keeps
    // the look monospaced wherever the program runs.
    f.setFamilies({QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"),
                   QStringLiteral("Liberation Mono"), QStringLiteral("monospace")});
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixelSize);
    return f;
}

QFont MsSansSerif(int pixelSize, bool bold) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("Liberation Sans"), QStringLiteral("sans-serif")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    // The fall-back faces run about a fifth wider than MS Sans Serif;
    // narrowing them keeps captions inside the widths the windows give them.
    // Asked of the font list, not of a loaded font: loading one just to learn
    // its family would set up a face and size that nothing draws with.
    static const bool designedFace = QFontDatabase::hasFamily(QStringLiteral("MS Sans Serif"));
    if (!designedFace)
        f.setStretch(81);
    return f;
}

} // namespace vantrel::ui
