// The compiled-in button pictures, registered once and loaded by name, each size decoded when first drawn.
#include "Pictures.h"

#include <QFile>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QString>

#include <array>
#include <utility>

namespace {

constexpr std::array<int, 4> PictureSides = {20, 32, 40, 64};

// A button picture, one PNG file per size: each file is decoded the first
// time a picture of its size is drawn or measured, so that a button built and
// never shown decodes nothing, and a normal screen never decodes the
// pictures meant for screens of twice the density. A size is chosen as an
// icon of all four files would choose it: the smallest picture that covers
// the asked area, else the largest.
class TPictureEngine final : public QIconEngine
{
public:
    explicit TPictureEngine(QString stem)
        : m_stem(std::move(stem))
    {
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Decoded(size).pixmap(size, mode, state);
    }
    // QIcon hands over the size in device pixels; the decoded icon wants it in
    // the window's units.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Decoded(size).pixmap(size / scale, scale, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        Decoded(rect.size() * scale).paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Decoded(size).actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : PictureSides)
            if (QFile::exists(File(side)))
                sizes.push_back(QSize(side, side));
        return sizes;
    }
    // ButtonPicture makes an engine only for a picture that exists.
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new TPictureEngine(*this); }

private:
    QString File(int side) const { return m_stem + QStringLiteral("-%1.png").arg(side); }

    // The icon of the files decoded so far, with the one for `size` (in
    // device pixels) among them.
    const QIcon& Decoded(const QSize& size)
    {
        const qint64 area = qint64(size.width()) * size.height();
        std::size_t pick = PictureSides.size() - 1;
        for (std::size_t i = 0; i < PictureSides.size(); ++i)
            if (qint64(PictureSides[i]) * PictureSides[i] >= area) {
                pick = i;
                break;
            }
        if (!m_decoded[pick]) {
            m_decoded[pick] = true;
            // A size without a file of its own is drawn from the smallest.
            // Read as the PNG it is, so that no image format plugin is looked
            // for, loaded and asked about the file.
            const QString file = File(PictureSides[pick]);
            QImageReader reader(QFile::exists(file) ? file : File(PictureSides[0]), "png");
            reader.setAutoDetectImageFormat(false);
            if (const QImage image = reader.read(); !image.isNull())
                m_icon.addPixmap(QPixmap::fromImage(image));
        }
        return m_icon;
    }

    QString m_stem;
    QIcon m_icon;
    std::array<bool, PictureSides.size()> m_decoded {};
};

} // namespace

void InitButtonPictures()
{
    Q_INIT_RESOURCE(hoardex_pictures);
}

QIcon ButtonPicture(const char* name)
{
    static const bool registered = (InitButtonPictures(), true);
    Q_UNUSED(registered);
    const QString stem = QStringLiteral(":/pictures/") + QString::fromLatin1(name);
    if (!QFile::exists(stem + QStringLiteral("-20.png")))
        return {};
    return QIcon(new TPictureEngine(stem));
}
