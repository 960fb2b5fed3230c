// hoardex_make_pictures: the build-time renderer of the kind icons, button pictures and application icon.
//
// It renders pictures of the game-icons set into the kind icons, the button pictures and the application icon of
// Hoardex.
//
//   hoardex_make_pictures ICONS_JSON [--colour C] [--ico FILE ICON] [--png STEM ICON] [--app STEM ICON]...
//
// --colour  colour of the pictures that follow (any name QColor knows; "#4a2a12" at first)
// --ico     FILE: a .ico with 16, 32, 48 and 64 px images
// --png     STEM-20.png, STEM-32.png, STEM-40.png and STEM-64.png
//
// Every picture is drawn at each size it is shown at, once for normal screens
// and once at twice the pixels for high-density ones (32 and 64 px for the kind
// icons; 20 and 40 px for the buttons, 32 and 64 px for the XP and GP pictures),
// so that no screen shows a small picture scaled up.
// --app     STEM.png at 256 px and STEM.svg, the picture as a whole SVG document
// --svg     FILE: the picture as a whole SVG document only (the cards draw it at any size)
//
// The set's pictures are SVG bodies in one JSON file, drawn in "currentColor"
// on a square canvas (512 units unless an icon says otherwise).

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdint>
#include <optional>

namespace {

QTextStream& Err()
{
    static QTextStream err(stderr);
    return err;
}

struct IconSet
{
    QJsonObject Icons;
    int Width = 16;
    int Height = 16;
};

std::optional<IconSet> LoadIconSet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Err() << "Cannot open " << path << ": " << file.errorString() << Qt::endl;
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject() || !doc[QStringLiteral("icons")].isObject()) {
        Err() << path << " is not an icon set: " << error.errorString() << Qt::endl;
        return std::nullopt;
    }
    IconSet set;
    set.Icons = doc[QStringLiteral("icons")].toObject();
    set.Width = doc[QStringLiteral("width")].toInt(set.Width);
    set.Height = doc[QStringLiteral("height")].toInt(set.Height);
    return set;
}

// The icon as a whole SVG document. The body stays as the set has it; the root
// element's colour gives its "currentColor".
std::optional<QByteArray> SvgDocument(const IconSet& set, const QString& name, const QColor& colour)
{
    const QJsonObject icon = set.Icons.value(name).toObject();
    const QString body = icon.value(QStringLiteral("body")).toString();
    if (body.isEmpty()) {
        Err() << "The icon set has no icon \"" << name << "\"" << Qt::endl;
        return std::nullopt;
    }
    const int left = icon.value(QStringLiteral("left")).toInt(0);
    const int top = icon.value(QStringLiteral("top")).toInt(0);
    const int width = icon.value(QStringLiteral("width")).toInt(set.Width);
    const int height = icon.value(QStringLiteral("height")).toInt(set.Height);
    const QString doc = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" "
                                       "viewBox=\"%3 %4 %1 %2\" color=\"%5\">%6</svg>\n")
                            .arg(width)
                            .arg(height)
                            .arg(left)
                            .arg(top)
                            .arg(colour.name(), body);
    return doc.toUtf8();
}

QImage Render(const QByteArray& svg, int size)
{
    QSvgRenderer renderer(svg);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, size, size));
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

void Put16(QByteArray& out, int value)
{
    out.append(static_cast<char>(value & 0xff));
    out.append(static_cast<char>((value >> 8) & 0xff));
}

void Put32(QByteArray& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((value >> shift) & 0xff));
}

// One icon image as the .ico format keeps it: a BITMAPINFOHEADER of doubled
// height, the 32-bit colour rows bottom-up (blue, green, red, alpha), then the
// 1-bit AND mask, bottom-up, each row padded to 32 bits; a set mask bit marks a
// transparent pixel for readers that ignore the alpha byte.
QByteArray IcoImage(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    const int maskStride = (w + 31) / 32 * 4;
    QByteArray out;
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(w));
    Put32(out, static_cast<std::uint32_t>(2 * h));
    Put16(out, 1); // planes
    Put16(out, 32); // bits per pixel
    Put32(out, 0); // BI_RGB
    Put32(out, static_cast<std::uint32_t>(h * (w * 4 + maskStride)));
    for (int i = 0; i < 4; ++i)
        Put32(out, 0); // resolution and palette: unused
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            out.append(static_cast<char>(qBlue(p)));
            out.append(static_cast<char>(qGreen(p)));
            out.append(static_cast<char>(qRed(p)));
            out.append(static_cast<char>(qAlpha(p)));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0)
                row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(row);
    }
    return out;
}

// A whole .ico file: the ICONDIR, one ICONDIRENTRY per image, then the images.
QByteArray IcoFile(const QList<QImage>& images)
{
    QList<QByteArray> data;
    for (const QImage& image : images)
        data.append(IcoImage(image));
    QByteArray out;
    Put16(out, 0); // reserved
    Put16(out, 1); // type: icon
    Put16(out, static_cast<int>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        out.append(static_cast<char>(images[i].width() & 0xff)); // 256 is written as 0
        out.append(static_cast<char>(images[i].height() & 0xff));
        out.append('\0'); // colour count: not paletted
        out.append('\0'); // reserved
        Put16(out, 1); // planes
        Put16(out, 32); // bits per pixel
        Put32(out, static_cast<std::uint32_t>(data[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(data[i].size());
    }
    for (const QByteArray& d : data)
        out.append(d);
    return out;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    Err() << "Cannot write " << path << ": " << file.errorString() << Qt::endl;
    return false;
}

bool WritePng(const QString& path, const QImage& image)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit())
        return true;
    Err() << "Cannot write " << path << ": " << file.errorString() << Qt::endl;
    return false;
}

bool MakeIco(const QByteArray& svg, const QString& path)
{
    QList<QImage> images;
    for (const int size : {16, 32, 48, 64})
        images.append(Render(svg, size));
    return WriteFile(path, IcoFile(images));
}

bool MakePngs(const QByteArray& svg, const QString& stem)
{
    for (const int size : {20, 32, 40, 64}) {
        if (!WritePng(stem + QStringLiteral("-%1.png").arg(size), Render(svg, size)))
            return false;
    }
    return true;
}

bool MakeAppIcon(const QByteArray& svg, const QString& stem)
{
    return WritePng(stem + QStringLiteral(".png"), Render(svg, 256)) && WriteFile(stem + QStringLiteral(".svg"), svg);
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        Err() << "usage: hoardex_make_pictures ICONS_JSON [--colour C] [--ico FILE ICON] [--png STEM ICON] "
                 "[--app STEM ICON] [--svg FILE ICON]..."
              << Qt::endl;
        return 2;
    }
    const std::optional<IconSet> set = LoadIconSet(args.takeFirst());
    if (!set)
        return 1;

    QColor colour(0x4a, 0x2a, 0x12);
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (option == QStringLiteral("--colour") && !args.isEmpty()) {
            colour = QColor::fromString(args.takeFirst());
            if (!colour.isValid()) {
                Err() << "Not a colour for --colour" << Qt::endl;
                return 2;
            }
            continue;
        }
        if (args.size() < 2) {
            Err() << "Missing arguments after " << option << Qt::endl;
            return 2;
        }
        const QString target = args.takeFirst();
        const std::optional<QByteArray> svg = SvgDocument(*set, args.takeFirst(), colour);
        if (!svg)
            return 1;
        if (!QSvgRenderer(*svg).isValid()) {
            Err() << "Qt cannot draw the icon for " << target << Qt::endl;
            return 1;
        }
        bool written = false;
        if (option == QStringLiteral("--ico"))
            written = MakeIco(*svg, target);
        else if (option == QStringLiteral("--png"))
            written = MakePngs(*svg, target);
        else if (option == QStringLiteral("--app"))
            written = MakeAppIcon(*svg, target);
        else if (option == QStringLiteral("--svg"))
            written = WriteFile(target, *svg);
        else {
            Err() << "Unknown option " << option << Qt::endl;
            return 2;
        }
        if (!written)
            return 1;
    }
    return 0;
}
