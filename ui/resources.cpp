#include "ui/resources.h"

#include "ui/pictures/lettered.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

namespace vantrel::ui {

namespace {

using DrawPicture = std::function<void(QPainter&, int)>;
// The picture as the build drew it at a side, or an empty image.
using BakedPicture = std::function<QImage(int)>;

// A picture drawn on a transparent square when a size of it is first asked
// for, so that it is sharp at whatever size a button shows it. Drawing every
// size up front cost a noticeable share of start-up: each size of a lettered
// picture needs a font of its own, and a button shows only one.
class PaintedIconEngine : public QIconEngine {
public:
    PaintedIconEngine(DrawPicture draw, QList<QSize> sizes, BakedPicture baked = {})
        : draw_(std::move(draw)), sizes_(std::move(sizes)), baked_(std::move(baked)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const int side = qRound(std::min(size.width(), size.height()) * scale);
        if (side <= 0)
            return {};
        const QString key = QStringLiteral("%1/%2").arg(side).arg(static_cast<int>(mode));
        if (const auto it = cache_.constFind(key); it != cache_.constEnd())
            return *it;
        QPixmap pm;
        if (const QImage baked = baked_ ? baked_(side) : QImage(); !baked.isNull()) {
            pm = QPixmap::fromImage(baked);
        } else {
            pm = QPixmap(side, side);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::TextAntialiasing);
            draw_(p, side);
        }
        if (mode == QIcon::Disabled || mode == QIcon::Selected) {
            QStyleOption opt;
            opt.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pm, &opt);
            if (!generated.isNull())
                pm = generated;
        }
        pm.setDevicePixelRatio(scale);
        cache_.insert(key, pm);
        return pm;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QPixmap pm = scaledPixmap(rect.size(), mode, state, scale);
        const QSize shown = actualSize(rect.size(), mode, state);
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2,
                                                          (rect.height() - shown.height()) / 2),
                                  shown),
                            pm);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return sizes_; }
    QIconEngine* clone() const override { return new PaintedIconEngine(draw_, sizes_, baked_); }
    QString key() const override { return QStringLiteral("VantrelPainted"); }

private:
    DrawPicture draw_;
    QList<QSize> sizes_;
    BakedPicture baked_;
    QHash<QString, QPixmap> cache_;
};

// `sizes` are the sizes the picture is designed for (a window icon hands all
// of them to the desktop); any other size is drawn when asked for.
QIcon makeIcon(std::initializer_list<int> sizes, DrawPicture draw) {
    QList<QSize> list;
    for (int size : sizes)
        list.append(QSize(size, size));
    return QIcon(new PaintedIconEngine(std::move(draw), std::move(list)));
}

// A picture of the pictures library: the baked pixels where the build drew
// its side, else drawn.
QIcon letteredIcon(TLettered which, std::initializer_list<int> designed = {16, 20, 32}) {
    QList<QSize> sizes;
    for (int side : designed)
        sizes.append(QSize(side, side));
    const auto draw = [which](QPainter& p, int side) { DrawLettered(which, p, side); };
    const auto baked = [which](int side) {
        for (const TBakedPicture& picture : BakedPictures()) {
            if (picture.Which == which && picture.Side == side) {
                return QImage(reinterpret_cast<const uchar*>(picture.Pixels), side, side,
                              side * static_cast<int>(sizeof(std::uint32_t)),
                              QImage::Format_ARGB32_Premultiplied);
            }
        }
        return QImage();
    };
    return QIcon(new PaintedIconEngine(draw, std::move(sizes), baked));
}

} // namespace

QIcon KilobitSizePicture() {
    return letteredIcon(TLettered::KilobitSize);
}

QIcon AlignmentPicture() {
    return letteredIcon(TLettered::Alignment);
}

QIcon TweakPicture() {
    return makeIcon({16, 20, 32}, [](QPainter& p, int s) {
        p.setPen(QPen(QColor(64, 64, 64), s / 16.0 + 0.5));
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
        p.fillPath(knob, QColor(0, 128, 0));
        p.drawPath(knob);
    });
}

QIcon CalculatorPicture() {
    return makeIcon({12, 16, 24}, [](QPainter& p, int s) {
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
                p.drawRect(
                    QRectF(s * (0.25 + 0.18 * col), s * (0.42 + 0.16 * row), s * 0.12, s * 0.1));
            }
        }
    });
}

QIcon HelpPicture() {
    return letteredIcon(TLettered::Help);
}

QIcon ApplicationPicture() {
    return letteredIcon(TLettered::Disc, {16, 32, 48});
}

QString InstalledIconFile(const QString& appId, const QString& programFolder) {
    const QString file = QStringLiteral("icons/hicolor/scalable/apps/%1.svg").arg(appId);
    const QString beside =
        QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral("../share/") + file));
    if (QFileInfo::exists(beside))
        return beside;
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, file);
}

QIcon ApplicationIcon(const QString& appId, const QString& programFolder) {
    // Looked up by its path, not through the icon theme: finding a name in
    // the theme reads the index of every installed theme, which costs more
    // than building the whole main window, and the icon is installed in the
    // theme every lookup ends in.
    const QString file = InstalledIconFile(appId, programFolder);
    return file.isEmpty() ? ApplicationPicture() : QIcon(file);
}

} // namespace vantrel::ui
