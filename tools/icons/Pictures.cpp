// The compiled-in button pictures, registered once and loaded by name at every size.
#include "Pictures.h"

#include "LazyIcon.h"

#include <QFile>
#include <QString>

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
    // The pictures are decoded when the icon is first drawn.
    return LazyIcon([stem] {
        QIcon icon;
        for (const QString& size : {QStringLiteral("-20.png"), QStringLiteral("-32.png"), QStringLiteral("-40.png"),
                                    QStringLiteral("-64.png")}) {
            if (QFile::exists(stem + size))
                icon.addFile(stem + size);
        }
        return icon;
    });
}
