// The process-wide item table and its companions, the changed-since-saved flag, the program's folder, the kind icons.
#include "Catalogue.h"

#include "ListHistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <utility>

TItemTable Items;
int CurrentItem = 0;
int SelectedLine = 0;
bool EditorReady = false;
std::array<QIcon, KindCount> KindIcons;
QString CurrentFileName;

namespace {
QString g_programDir;
bool g_tableChanged = false;
bool g_editPending = false;
void (*g_tableChangedObserver)(bool) = nullptr;
} // namespace

bool TableChanged()
{
    return g_tableChanged || g_editPending || ProgramHistory().IsChanged();
}

void SetTableChanged(bool changed)
{
    g_tableChanged = changed;
    if (!changed) {
        g_editPending = false;
        ProgramHistory().MarkSaved(ProgramHistory().File());
    }
    NotifyTableChanged();
}

void SetEditPending(bool pending)
{
    g_editPending = pending;
    NotifyTableChanged();
}

void NotifyTableChanged()
{
    if (g_tableChangedObserver)
        g_tableChangedObserver(TableChanged());
}

void SetTableChangedObserver(void (*observer)(bool changed))
{
    g_tableChangedObserver = observer;
}

QString ProgramDir()
{
    if (!g_programDir.isEmpty())
        return g_programDir;
    // applicationDirPath reads the real executable, so a link on the PATH
    // still finds the side files.
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString ProgramFolder()
{
    QString dir = ProgramDir();
    if (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

void SetProgramDir(const QString& dir)
{
    g_programDir = dir;
    if (!g_programDir.isEmpty() && !g_programDir.endsWith(QLatin1Char('/')))
        g_programDir += QLatin1Char('/');
}

namespace {

// The sizes of the images an .ico file's directory lists, each checked as far
// as that goes without decoding it: it lies within the file and begins as a
// bitmap or a PNG picture begins. Empty when the file is no valid icon.
QList<QSize> IconDirectory(const QByteArray& bytes)
{
    const auto byte = [&bytes](qsizetype at) { return static_cast<quint32>(static_cast<unsigned char>(bytes[at])); };
    const auto word = [&byte](qsizetype at) { return byte(at) | byte(at + 1) << 8; };
    const auto dword = [&word](qsizetype at) { return word(at) | word(at + 2) << 16; };
    const qsizetype size = bytes.size();
    if (size < 6 || word(0) != 0 || word(2) != 1 || word(4) == 0 || size < 6 + 16 * qsizetype(word(4)))
        return {};
    QList<QSize> sizes;
    for (qsizetype entry = 6; entry < 6 + 16 * qsizetype(word(4)); entry += 16) {
        const quint32 length = dword(entry + 8);
        const quint32 offset = dword(entry + 12);
        if (length < 8 || offset > quint32(size) || length > quint32(size) - offset)
            return {};
        const bool png = bytes.mid(offset, 8) == QByteArrayView("\x89PNG\r\n\x1a\n");
        const bool bitmap = length >= 40 && dword(offset) == 40;
        if (!png && !bitmap)
            return {};
        // A width or height of 0 stands for 256.
        sizes.push_back(QSize(byte(entry) ? int(byte(entry)) : 256, byte(entry + 1) ? int(byte(entry + 1)) : 256));
    }
    return sizes;
}

// A kind icon, decoded from its file, every size, the first time it is drawn
// or measured: start-up only checks the files, and a list that shows no item
// decodes none of them.
class TKindIconEngine final : public QIconEngine
{
public:
    TKindIconEngine(QString path, QList<QSize> sizes)
        : m_path(std::move(path))
        , m_sizes(std::move(sizes))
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
    // QIcon hands over the size in device pixels; the decoded icon wants it in
    // the window's units.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size / scale, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_sizes; }
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new TKindIconEngine(*this); }

private:
    const QIcon& Icon()
    {
        if (!m_icon) {
            m_icon.emplace();
            QImageReader reader(m_path, "ico");
            for (QImage image = reader.read(); !image.isNull(); image = reader.read()) {
                m_icon->addPixmap(QPixmap::fromImage(image));
                if (!reader.jumpToNextImage())
                    break;
            }
        }
        return *m_icon;
    }

    QString m_path;
    QList<QSize> m_sizes;
    std::optional<QIcon> m_icon;
};

} // namespace

std::optional<QString> LoadIconFile(const QString& path, QIcon& icon)
{
    icon = QIcon();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot open file %1").arg(path);
    QList<QSize> sizes = IconDirectory(file.readAll());
    if (sizes.isEmpty())
        return QStringLiteral("Icon image is not valid");
    icon = QIcon(new TKindIconEngine(path, std::move(sizes)));
    return std::nullopt;
}

std::optional<QString> LoadKindIcons()
{
    Items.Clear();
    for (int k = 0; k < KindCount; ++k) {
        if (auto error = LoadIconFile(ProgramDir() + QString::fromLatin1(Kinds[static_cast<std::size_t>(k)].IconFile),
                                      KindIcons[static_cast<std::size_t>(k)]))
            return error;
    }
    return std::nullopt;
}

void FreeAllItems()
{
    Items.Clear();
}
