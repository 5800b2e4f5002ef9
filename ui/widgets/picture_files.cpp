#include "ui/widgets/picture_files.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace vantrel::ui {

namespace {

class PictureFilesEngine : public QIconEngine {
public:
    PictureFilesEngine(QString pattern, QList<int> sides)
        : pattern_(std::move(pattern)), sides_(std::move(sides)) {
        std::sort(sides_.begin(), sides_.end());
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` in device pixels, as QIcon::pixmap() asks.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const int side = std::min(size.width(), size.height());
        if (side <= 0 || sides_.isEmpty())
            return {};
        const QString key = QStringLiteral("%1/%2").arg(side).arg(static_cast<int>(mode));
        if (const auto it = cache_.constFind(key); it != cache_.constEnd())
            return *it;
        const auto file = std::lower_bound(sides_.begin(), sides_.end(), side);
        const int fileSide = file == sides_.end() ? sides_.back() : *file;
        // Named as PNG and not to be guessed, so that no image format plugin
        // is loaded to be asked whether it reads the file.
        QImageReader reader(pattern_.arg(fileSide), "png");
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        if (image.isNull())
            return {};
        if (image.width() != side || image.height() != side)
            image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPixmap pm = QPixmap::fromImage(std::move(image));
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
        const QPixmap pm = scaledPixmap(rect.size() * scale, mode, state, scale);
        const QSize shown = actualSize(rect.size(), mode, state);
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2,
                                                          (rect.height() - shown.height()) / 2),
                                  shown),
                            pm);
    }

    // The pictures are square.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : sides_)
            sizes.append(QSize(side, side));
        return sizes;
    }

    QIconEngine* clone() const override { return new PictureFilesEngine(pattern_, sides_); }
    QString key() const override { return QStringLiteral("VantrelPictureFiles"); }

private:
    QString pattern_;
    QList<int> sides_;
    QHash<QString, QPixmap> cache_;
};

} // namespace

QIcon PictureFiles(const QString& pattern, const QList<int>& sides) {
    return QIcon(new PictureFilesEngine(pattern, sides));
}

} // namespace vantrel::ui
