/*
 * Decides whether a baked caption set fits the running system. The Qt version and fontconfig's
 * choice for each listed font are written into one string, which must equal the string stored with
 * the set. On a match, and with no desktop named here in use, CaptionLabel gets the set; otherwise
 * it gets null. A build without fontconfig yields an empty string and so refuses the set.
 */
#include "ui/widgets/caption_environment.h"

#include <QByteArray>
#include <QFont>
#include <QString>
#include <QtGlobal>

#include "ui/widgets/caption_label.h"

#ifdef VANTREL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace vantrel::ui {

namespace {

#ifdef VANTREL_HAVE_FONTCONFIG
// What the font configuration makes of `font`: the pattern Qt gives it for
// a face, substituted and matched the same way.
std::string DescribeFont(const QFont& font) {
    FcPattern* pattern = FcPatternCreate();
    const QByteArray family = font.family().toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    // Pixel size and stretch go in only when the font sets them, leaving the rest to the
    // configuration.
    if (font.pixelSize() > 0)
        FcPatternAddDouble(pattern, FC_PIXEL_SIZE, font.pixelSize());
    // Converts between scales: a normal weight of 400 becomes fontconfig's 80.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(font.weight()));
    FcPatternAddInteger(pattern, FC_SLANT,
                        font.style() == QFont::StyleNormal ? FC_SLANT_ROMAN : FC_SLANT_ITALIC);
    if (font.stretch() > 0)
        FcPatternAddInteger(pattern, FC_WIDTH, font.stretch());
    // Configuration rules run first, then defaults fill what is still unset; FcFontMatch() expects
    // both steps done.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    std::string out;
    if (!match)
        return "no match";
    // Points into match and is not freed separately, so it is copied before match is destroyed.
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        out += reinterpret_cast<const char*>(file);
    auto integer = [&](const char* name) {
        // A missing property leaves -1, which stays distinct from a real 0.
        int value = -1;
        FcPatternGetInteger(match, name, 0, &value);
        out += ' ';
        out += name;
        out += '=';
        out += std::to_string(value);
    };
    auto boolean = [&](const char* name) {
        FcBool value = FcDontCare;
        FcPatternGetBool(match, name, 0, &value);
        out += ' ';
        out += name;
        out += '=';
        out += std::to_string(value);
    };
    // The order and spelling of these fields are part of the comparison; changing them makes
    // stored strings stop matching.
    integer(FC_INDEX);
    integer(FC_FONTVERSION);
    integer(FC_HINT_STYLE);
    boolean(FC_HINTING);
    boolean(FC_AUTOHINT);
    boolean(FC_ANTIALIAS);
    boolean(FC_EMBOLDEN);
    FcPatternDestroy(match);
    return out;
}
#endif

// An unset variable reads as empty and gives false. A substring is enough, so a list such as
// "a:GNOME" matches "gnome".
bool Mentions(const char* variable, const char* name) {
    return QString::fromLocal8Bit(qgetenv(variable))
        .contains(QLatin1String(name), Qt::CaseInsensitive);
}

} // namespace

std::string CaptionEnvironment(std::span<const std::string_view> fonts) {
#ifdef VANTREL_HAVE_FONTCONFIG
    std::string out = "Qt ";
    out += qVersion();
    for (std::string_view description : fonts) {
        QFont font;
        font.fromString(QString::fromUtf8(description.data(), qsizetype(description.size())));
        out += '\n';
        out += DescribeFont(font);
    }
    return out;
#else
    (void)fonts;
    return {};
#endif
}

bool DesktopSetsFontRendering() {
    for (const char* variable : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION"}) {
        for (const char* name : {"gnome", "unity", "xfce"}) {
            if (Mentions(variable, name))
                return true;
        }
    }
    // The variable's presence counts, whatever its value.
    return qEnvironmentVariableIsSet("GNOME_DESKTOP_SESSION_ID");
}

bool UseBakedCaptions(const TBakedCaptions& baked) {
    // The empty check keeps a set without a stored string from matching the empty result of a
    // build without fontconfig. Font matching comes last, so the cheaper tests can spare it.
    if (baked.Environment.empty() || DesktopSetsFontRendering() ||
        CaptionEnvironment(baked.Fonts) != baked.Environment) {
        CaptionLabel::UseBaked(nullptr);
        return false;
    }
    CaptionLabel::UseBaked(&baked);
    return true;
}

} // namespace vantrel::ui
