// The print stream's printer device, the print job, the printer choice and PDF output, and its check for failure.
#include "PrintJob.h"

#include "catalogue/Catalogue.h"
#include "catalogue/Cp1252.h"
#include "controls/FileDialog.h"
#include "controls/MessageBox.h"
#include "files/FileNames.h"
#include "output/ItemText.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace {

// While this is not empty, ChoosePrinter returns a PDF printer on this path before it looks for
// installed printers or asks the user.
QString g_testOutput;

QString Text(std::string_view bytes)
{
    return AnsiToUnicode(bytes);
}

std::unique_ptr<QPrinter> PdfPrinter(const QString& fileName)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The format is set explicitly, so a chosen name without the .pdf ending still gets a PDF.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(fileName);
    return printer;
}

// The PDF writer does not report a failed write (a full disk): a file that
// was written to its end closes with the end-of-file marker.
bool IsCompletePdf(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // Only the last 32 bytes are searched: a file of 1000 bytes is read from 968, one of 20 bytes
    // from 0. Under 5 bytes the five-character marker cannot fit.
    if (size < 5 || !file.seek(std::max<qint64>(0, size - 32)))
        return false;
    return file.readAll().contains("%%EOF");
}

} // namespace

TPrinterDevice::TPrinterDevice(QPrinter& printer)
    : m_printer(printer)
    , m_font(QString::fromLatin1(PrintTypeface))
{
}

bool TPrinterDevice::Begin()
{
    if (!m_painter.begin(&m_printer))
        return false;
    m_painter.setPen(Qt::black);
    m_painter.setFont(m_font);
    return true;
}

bool TPrinterDevice::End()
{
    // A job that never began, or has already ended, counts as failed.
    if (!m_painter.isActive())
        return false;
    // The painter has to end first: that finishes the PDF, so the marker check below would fail on
    // a file still being written.
    const bool ended = m_painter.end();
    if (!ended || m_printer.printerState() == QPrinter::Error)
        return false;
    if (m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty())
        return IsCompletePdf(m_printer.outputFileName());
    return true;
}

void TPrinterDevice::SetFont(int style, int pointSize)
{
    // Built anew each time, so no attribute of the previous font carries over. The painter keeps
    // its own copy and must be given the font again after the changes.
    m_font = QFont(QString::fromLatin1(PrintTypeface));
    m_font.setPointSize(pointSize);
    m_font.setBold(style == psBold || style == psBoldItalic);
    m_font.setItalic(style == psItalic || style == psBoldItalic);
    m_painter.setFont(m_font);
}

TTextExtent TPrinterDevice::Measure(std::string_view text)
{
    // The metrics come from the painter, not from the font alone, so they are in the printer's
    // device units, like the positions DrawText takes.
    const QFontMetrics metrics = m_painter.fontMetrics();
    return {metrics.horizontalAdvance(Text(text)), metrics.height()};
}

int TPrinterDevice::CharHeight()
{
    return m_painter.fontMetrics().height();
}

int TPrinterDevice::AverageCharWidth()
{
    return m_painter.fontMetrics().averageCharWidth();
}

int TPrinterDevice::PageWidth()
{
    return m_printer.width();
}

int TPrinterDevice::PageHeight()
{
    return m_printer.height();
}

void TPrinterDevice::DrawText(int x, int y, std::string_view text)
{
    // The caller's y is the top of the line, while QPainter draws from the baseline: with y 100
    // and an ascent of 40 the baseline lies at 140.
    m_painter.drawText(x, y + m_painter.fontMetrics().ascent(), Text(text));
}

void TPrinterDevice::NewPage()
{
    m_printer.newPage();
}

// The printer is kept by reference and must outlive the job. The stream is handed the device, so
// the device has to stay declared before it.
TPrintJob::TPrintJob(QPrinter& printer)
    : m_printer(printer)
    , m_device(printer)
    , m_stream(m_device)
{
}

bool TPrintJob::BeginPrint()
{
    // Set before the painter begins, so that the first page already has this orientation.
    m_printer.setPageOrientation(QPageLayout::Portrait);
    m_printer.setDocName(QString());
    m_open = m_device.Begin();
    // Only after Begin, since a painter that is not active takes no font.
    if (m_open)
        m_stream.SetFont(psRegular, 10);
    return m_open;
}

bool TPrintJob::Close()
{
    if (!m_open)
        return false;
    // Cleared before the device ends, so a second Close returns false without ending the job
    // again, even when the first one failed.
    m_open = false;
    return m_device.End();
}

std::unique_ptr<QPrinter> ChoosePrinter(QWidget* parent, const QString& folder)
{
    if (!g_testOutput.isEmpty())
        return PdfPrinter(g_testOutput);
    if (!QPrinterInfo::availablePrinters().isEmpty()) {
        QPrinterInfo info = QPrinterInfo::defaultPrinter();
        // Printers can be installed with none marked as the default; the first one listed then
        // serves.
        if (info.isNull())
            info = QPrinterInfo::availablePrinters().constFirst();
        return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    // A default QPrinter would quietly become a PDF printer: say so and let
    // the user choose the file. An offer, so a question, not an error.
    const QMessageBox::StandardButton answer
        = MessageBox::Ask(parent, QStringLiteral("No Printer"),
                          QStringLiteral("No printer is installed. Save the printed pages as a PDF file instead?"),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return nullptr;
    FileDialog::Request request;
    request.title = QStringLiteral("Save printed pages as...");
    request.directory = folder.isEmpty() ? OutputFolder(QString()) : folder;
    request.fileName = QDir(request.directory).filePath(QStringLiteral("Hoardex.pdf"));
    request.saving = true;
    request.filters = {QStringLiteral("PDF File (*.pdf)"), QStringLiteral("All Files (*.*)")};
    request.selectedFilter = request.filters.constFirst();
    const QString chosen = FileDialog::Run(parent, request);
    // A cancelled dialog returns nullptr just as answering No does, so the caller has one case to
    // handle for nothing to print on.
    if (chosen.isEmpty())
        return nullptr;
    return PdfPrinter(chosen);
}

void SetPrinterOutputForTest(const QString& pdfFileName)
{
    // Takes effect at the next ChoosePrinter; a printer already handed out keeps its own output
    // file.
    g_testOutput = pdfFileName;
}
