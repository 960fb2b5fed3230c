// Icons whose pictures are made the first time they are drawn or measured.
#pragma once

#include <QIcon>
#include <QIconEngine>

#include <functional>
#include <optional>

// An icon whose pictures are made the first time it is drawn or measured, so
// that windows built at start-up and shown later cost no image decoding until then.
class TLazyIconEngine : public QIconEngine
{
public:
    explicit TLazyIconEngine(std::function<QIcon()> make)
        : m_make(std::move(make))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    // QIcon hands over the size in device pixels; the inner icon wants it in the
    // window's units, or it would scale twice and pick a picture too large.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    // Buttons ask while they are built; every maker here makes a picture that
    // exists, so the answer needs no decoding until the icon is made anyway.
    bool isNull() override { return m_icon && m_icon->isNull(); }
    QIconEngine* clone() const override { return new TLazyIconEngine(m_make); }

private:
    const QIcon& Icon()
    {
        if (!m_icon)
            m_icon = m_make();
        return *m_icon;
    }

    std::function<QIcon()> m_make;
    std::optional<QIcon> m_icon;
};

inline QIcon LazyIcon(std::function<QIcon()> make)
{
    return QIcon(new TLazyIconEngine(std::move(make)));
}

// One of the style's standard pictures, made when first drawn.
template<class Style, class Which> QIcon StandardPicture(Style* style, Which which)
{
    return LazyIcon([style, which] { return style->standardIcon(which); });
}
