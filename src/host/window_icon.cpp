/*
 * Builds a QIcon over an engine that picks one square image file for the size asked, reads it
 * through the pattern and keeps the pixmap in a hash. Size queries are answered from the list of
 * sizes alone, without reading a file. actualSize() and pixmap() both choose through fileFor(),
 * and paint() draws what pixmap() gives, which is scaled down where needed but never up.
 */
#include "window_icon.h"

#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

class FileSizesIconEngine final : public QIconEngine
{
public:
    FileSizesIconEngine(QString pattern, QList<int> sizes)
        : m_pattern(std::move(pattern))
        , m_sizes(std::move(sizes))
    {
        // fileFor() does a binary search and takes the last entry as the largest, so the order
        // must be ascending.
        std::sort(m_sizes.begin(), m_sizes.end());
    }

    QIconEngine *clone() const override { return new FileSizesIconEngine(*this); }
    QString key() const override { return QStringLiteral("FileSizesIconEngine"); }
    bool isNull() override { return m_sizes.isEmpty(); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : std::as_const(m_sizes))
            sizes.append(QSize(side, side));
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = fileFor(size);
        // With files of 16, 32 and 48, asking for 40x20 picks 48 and gives 20x20, while asking for
        // 64x64 gives 48x48.
        return side == 0 ? QSize() : QSize(side, side).scaled(size, Qt::KeepAspectRatio).boundedTo(QSize(side, side));
    }

    // One look for every mode and state: a window icon is only ever shown
    // as it is.
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = fileFor(size);
        if (side == 0 || size.isEmpty())
            return {};
        QPixmap &read = m_read[side];
        // A file that fails to load stays null here, so it is tried again on the next request.
        if (read.isNull())
            read = QPixmap(m_pattern.arg(side));
        if (read.isNull() || (read.width() <= size.width() && read.height() <= size.height()))
            return read;
        return read.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // rect is in logical units but the pixmap is asked for in device pixels: a 16x16 rect at
        // scale 1.5 asks for 24x24, and setting the ratio brings that back to 16x16. A smaller
        // image is centred, not stretched.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap drawn = pixmap(rect.size() * scale, mode, state);
        drawn.setDevicePixelRatio(scale);
        const QSize shown = drawn.deviceIndependentSize().toSize();
        painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2,
                                                          (rect.height() - shown.height()) / 2),
                                  shown),
                            drawn);
    }

private:
    // The smallest file that covers the size asked, else the largest; 0 for none.
    [[nodiscard]] int fileFor(const QSize &size) const
    {
        if (m_sizes.isEmpty())
            return 0;
        const int wanted = std::max(size.width(), size.height());
        const auto covering = std::lower_bound(m_sizes.cbegin(), m_sizes.cend(), wanted);
        return covering == m_sizes.cend() ? m_sizes.constLast() : *covering;
    }

    QString m_pattern;
    QList<int> m_sizes;
    QHash<int, QPixmap> m_read;
};

} // namespace

namespace WindowIcon {

QIcon fromSizes(const QString &pattern, QList<int> sizes)
{
    // The QIcon owns the engine and deletes it.
    return QIcon(new FileSizesIconEngine(pattern, std::move(sizes)));
}

} // namespace WindowIcon
