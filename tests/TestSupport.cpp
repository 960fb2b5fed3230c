// Writing the seventeen test kind icons, and driving the next modal window once it shows.
#include "TestSupport.h"

#include "catalogue/ItemRec.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QImageWriter>
#include <QPointer>
#include <QTest>

// Supplies window tests with icons of known colours and with a zero-interval timer that acts on a
// modal window from inside its own exec() loop.
QColor TestKindColour(int kind)
{
    // Going through rgb() leaves an RGB colour, since QColor's comparison also looks at the colour
    // model. Hues are 20 degrees apart, so kind 3 has hue 60.
    return QColor(QColor::fromHsv(kind * 20, 255, 200).rgb());
}

void WriteKindIcons(const QString& dir)
{
    for (int k = 0; k < KindCount; ++k) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(TestKindColour(k));
        QImageWriter writer(dir + QLatin1Char('/') + QString::fromLatin1(Kinds[static_cast<std::size_t>(k)].IconFile),
                            "ico");
        QVERIFY2(writer.write(image), qPrintable(writer.errorString()));
    }
}

ModalDriver::ModalDriver(std::function<void(QWidget*)> action)
{
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopped before the action, which may run an event loop of its own and would otherwise
        // set this timer off again.
        m_timer.stop();
        m_seen = true;
        QPointer<QWidget> guard(modal);
        action(modal);
        // The shared flag outlives the driver and the guard turns null with the window, so this
        // late call touches neither after its end.
        QTimer::singleShot(0, [guard, alive = m_alive] {
            if (auto* dialog = qobject_cast<QDialog*>(guard.data()); *alive && dialog && dialog->isVisible())
                dialog->reject();
        });
    });
    m_timer.start();
}
