// The compiled-in kind pictures, registered once and read by kind.
#include "KindPictures.h"

#include "catalogue/ItemRec.h"

#include <QFile>
#include <QString>

// Outside any namespace: the resource's registration function is global.
static void InitKindPictures()
{
    Q_INIT_RESOURCE(hoardex_kindpictures);
}

QByteArray KindPictureSvg(int kind)
{
    static const bool registered = (InitKindPictures(), true);
    Q_UNUSED(registered);
    if (!IsValidKind(kind))
        return {};
    QString file = QString::fromLatin1(Kinds[static_cast<std::size_t>(kind)].IconFile);
    file.replace(QStringLiteral(".ico"), QStringLiteral(".svg"));
    QFile svg(QStringLiteral(":/kinds/") + file);
    if (!svg.open(QIODevice::ReadOnly))
        return {};
    return svg.readAll();
}
