// A print job on a real printer, the printer chosen for it, and the PDF file offered without one.
#pragma once

#include "PrintStream.h"

#include <QFont>
#include <QPainter>
#include <QString>

#include <memory>
#include <optional>

class QPrinter;
class QWidget;

// The print stream's device on a real printer: QPainter on a QPrinter, in
// the printer's device units, measured with the printer's font metrics.
class TPrinterDevice final : public TPrintDevice
{
public:
    explicit TPrinterDevice(QPrinter& printer);

    // Starts the job; false when the printer refuses it.
    bool Begin();
    // Ends the job and sends it off; false when the printer failed.
    bool End();

    void SetFont(int style, int pointSize) override;
    TTextExtent Measure(std::string_view text) override;
    int CharHeight() override;
    int AverageCharWidth() override;
    int PageWidth() override;
    int PageHeight() override;
    void DrawText(int x, int y, std::string_view text) override;
    void NewPage() override;

private:
    QPrinter& m_printer;
    QPainter m_painter;
    QFont m_font;
};

// The printer side of the output channel: one print job from BeginPrint to Close.
class TPrintJob
{
public:
    explicit TPrintJob(QPrinter& printer);

    // Portrait, no document name, the printer font "Times New Roman"; the job
    // opens at the top left of its first page. False when it cannot start.
    bool BeginPrint();
    TPrintStream& Stream() { return m_stream; }
    // Ends the job, which sends it to the printer; false when that failed.
    bool Close();

private:
    QPrinter& m_printer;
    TPrinterDevice m_device;
    TPrintStream m_stream;
    bool m_open = false;
};

// The printer for the next print job: the system's default printer. With no
// printer installed, the user is told so and may save the pages as a PDF file
// instead, proposed in `folder`; nullptr when there is nothing to print on.
std::unique_ptr<QPrinter> ChoosePrinter(QWidget* parent, const QString& folder);

// Tests: print jobs go to this PDF file as if it were an installed printer
// (an empty name ends that).
void SetPrinterOutputForTest(const QString& pdfFileName);
