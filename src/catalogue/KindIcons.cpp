// Loading the kind icons, every image size of each icon file.
#include "KindIcons.h"

#include "Catalogue.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>

// Holds one icon per kind, indexed by kind code like Kinds, and fills them from the program
// directory. LoadKindIcons stops at the first file that fails and returns its message; later
// entries stay as they were.
std::array<QIcon, KindCount> KindIcons;

std::optional<QString> LoadIconFile(const QString& path, QIcon& icon)
{
    icon = QIcon();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot open file %1").arg(path);
    QImageReader reader(&file, "ico");
    QIcon loaded;
    bool any = false;
    do {
        const QImage image = reader.read();
        // An unreadable image ends the loop, but the sizes already read are kept.
        if (image.isNull())
            break;
        loaded.addPixmap(QPixmap::fromImage(image));
        any = true;
    } while (reader.jumpToNextImage());
    if (!any)
        return QStringLiteral("Icon image is not valid");
    // Set only on success; after an error icon stays empty.
    icon = loaded;
    return std::nullopt;
}

std::optional<QString> LoadKindIcons()
{
    for (int k = 0; k < KindCount; ++k) {
        if (auto error = LoadIconFile(ProgramDir() + QString::fromLatin1(Kinds[static_cast<std::size_t>(k)].IconFile),
                                      KindIcons[static_cast<std::size_t>(k)]))
            return error;
    }
    return std::nullopt;
}
