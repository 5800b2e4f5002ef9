// draw_pictures: draws the windows' button pictures and the window icon into
// the PNG files the program shows (ui/pictures/, ui/widgets/pictures/), at
// each side a button shows them at device pixel ratios 1 and 2, and for a
// light and a dark background where a picture does not carry its own. Run it
// by hand after changing a picture here, and commit the files:
//
//   QT_QPA_PLATFORM=offscreen build/tools/draw_pictures .     (from the source folder)

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cstdio>
#include <functional>
#include <initializer_list>

namespace {

// The colours of a picture drawn for a light background, and for a dark one:
// the same meaning (blue figure, red figure, grey scale, green knob) in
// lighter shades.
struct TInks {
    QColor Top;   // the upper figure: "K", "8"
    QColor Lower; // the lower figure: "1024", "16"
    QColor Lines; // rules, the scale and outlines
    QColor Knob;  // the fine-tune knob
};
const TInks Light{QColor(0, 0, 128), QColor(128, 0, 0), QColor(64, 64, 64), QColor(0, 128, 0)};
const TInks Dark{QColor(150, 180, 255), QColor(255, 150, 150), QColor(190, 190, 190),
                 QColor(100, 220, 100)};

QFont pictureFont(int pixelSize) {
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("sans-serif")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(pixelSize);
    f.setBold(true);
    return f;
}

void kilobitSize(QPainter& p, int s, const TInks& ink) {
    p.setPen(ink.Top);
    p.setFont(pictureFont(s * 9 / 16));
    p.drawText(QRect(0, 0, s, s / 2 + 1), Qt::AlignCenter, QStringLiteral("K"));
    p.setFont(pictureFont(s * 5 / 16));
    p.setPen(ink.Lower);
    p.drawText(QRect(0, s / 2, s, s / 2), Qt::AlignCenter, QStringLiteral("1024"));
}

void alignment(QPainter& p, int s, const TInks& ink) {
    p.setFont(pictureFont(s * 7 / 16));
    p.setPen(ink.Top);
    p.drawText(QRect(0, 0, s, s / 2 + 1), Qt::AlignCenter, QStringLiteral("8"));
    p.setPen(ink.Lower);
    p.drawText(QRect(0, s / 2 - 1, s, s / 2 + 1), Qt::AlignCenter, QStringLiteral("16"));
    p.setPen(QPen(ink.Lines, 1));
    p.drawLine(QPointF(s * 0.2, s * 0.5), QPointF(s * 0.8, s * 0.5));
}

// A slider knob on a scale.
void tweak(QPainter& p, int s, const TInks& ink) {
    p.setPen(QPen(ink.Lines, s / 16.0 + 0.5));
    p.drawLine(QPointF(s * 0.1, s * 0.5), QPointF(s * 0.9, s * 0.5));
    for (int i = 0; i <= 4; ++i) {
        const double x = s * (0.1 + 0.2 * i);
        p.drawLine(QPointF(x, s * 0.62), QPointF(x, s * 0.75));
    }
    QPainterPath knob;
    knob.moveTo(s * 0.55, s * 0.15);
    knob.lineTo(s * 0.75, s * 0.15);
    knob.lineTo(s * 0.75, s * 0.45);
    knob.lineTo(s * 0.65, s * 0.58);
    knob.lineTo(s * 0.55, s * 0.45);
    knob.closeSubpath();
    p.fillPath(knob, ink.Knob);
    p.drawPath(knob);
}

// A question mark on a pale yellow disc, which it carries on any background.
void help(QPainter& p, int s, const TInks&) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 192));
    p.drawEllipse(QRectF(s * 0.08, s * 0.08, s * 0.84, s * 0.84));
    p.setPen(QColor(0, 0, 160));
    p.setFont(pictureFont(s * 12 / 16));
    p.drawText(QRect(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
}

// A small calculator with a grey body and a dark outline.
void calculator(QPainter& p, int s, const TInks&) {
    const QRectF body(s * 0.15, s * 0.05, s * 0.7, s * 0.9);
    p.setPen(QPen(QColor(32, 32, 32), 1));
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(body);
    p.setBrush(QColor(160, 220, 160));
    p.drawRect(QRectF(s * 0.25, s * 0.13, s * 0.5, s * 0.2));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(32, 32, 32));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            p.drawRect(QRectF(s * (0.25 + 0.18 * col), s * (0.42 + 0.16 * row), s * 0.12, s * 0.1));
        }
    }
}

// The window icon: a disc with a green arc.
void disc(QPainter& p, int s, const TInks&) {
    p.setPen(QPen(QColor(64, 64, 64), s / 24.0));
    p.setBrush(QColor(192, 192, 224));
    p.drawEllipse(QRectF(s * 0.05, s * 0.05, s * 0.9, s * 0.9));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRectF(s * 0.4, s * 0.4, s * 0.2, s * 0.2));
    p.setPen(QPen(QColor(0, 160, 0), s / 10.0));
    p.drawArc(QRectF(s * 0.2, s * 0.2, s * 0.6, s * 0.6), 30 * 16, 120 * 16);
}

// The number box's calculator button, drawn pixel by pixel at 12 pixels;
// twice as large it is the same picture, each pixel doubled, as the box
// showed it before at device pixel ratio 2.
void smallCalculator(QPainter& p, int s, const TInks&) {
    QImage small(12, 12, QImage::Format_ARGB32_Premultiplied);
    small.fill(Qt::transparent);
    QPainter q(&small);
    q.setPen(QColor(40, 40, 40));
    q.setBrush(QColor(236, 236, 236));
    q.drawRect(1, 0, 9, 11);
    q.fillRect(3, 2, 6, 2, QColor(40, 40, 40));
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            q.fillRect(3 + col * 2, 5 + row * 2, 1, 1, QColor(40, 40, 40));
    }
    q.end();
    p.drawImage(QRect(0, 0, s, s),
                small.scaled(s, s, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

using Draw = std::function<void(QPainter&, int, const TInks&)>;

bool write(const QDir& folder, const QString& name, int side, const Draw& draw, const TInks& ink) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    draw(p, side, ink);
    p.end();
    const QString path = folder.filePath(QStringLiteral("%1-%2.png").arg(name).arg(side));
    if (!image.save(path)) {
        std::fprintf(stderr, "draw_pictures: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

struct TPicture {
    const char* Folder;
    const char* Name;
    std::initializer_list<int> Sides;
    Draw Drawing;
    bool ForDark; // also drawn for a dark background
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw_pictures SOURCE_FOLDER\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QDir source(QString::fromLocal8Bit(argv[1]));
    // The sides: the 25-pixel toggles show 19, the fine-tune and help
    // buttons 16, the capacity button 12, the number box's button 12; the
    // window icon is offered at 16, 32 and 48.
    const TPicture pictures[] = {
        {"ui/pictures", "kilobit-size", {19, 38}, kilobitSize, true},
        {"ui/pictures", "alignment", {19, 38}, alignment, true},
        {"ui/pictures", "tweak", {16, 32}, tweak, true},
        {"ui/pictures", "help", {16, 32}, help, false},
        {"ui/pictures", "calculator", {12, 24}, calculator, false},
        {"ui/pictures", "window-icon", {16, 32, 48}, disc, false},
        {"ui/widgets/pictures", "small-calculator", {12, 24}, smallCalculator, false},
    };
    bool ok = true;
    for (const TPicture& picture : pictures) {
        const QDir folder(source.filePath(QString::fromLatin1(picture.Folder)));
        const QString name = QString::fromLatin1(picture.Name);
        for (int side : picture.Sides) {
            ok &= write(folder, name, side, picture.Drawing, Light);
            if (picture.ForDark)
                ok &= write(folder, name + QStringLiteral("-dark"), side, picture.Drawing, Dark);
        }
    }
    return ok ? 0 : 1;
}
