#include "PrintStream.h"

TPrintStream::TPrintStream(TPrintDevice& device)
    : m_device(device)
{
}

void TPrintStream::SetFont(int style, int pointSize)
{
    m_device.SetFont(style, pointSize);
}

void TPrintStream::Write(std::string_view text)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\t' && c != '\n' && c != '\f' && c != '\r')
            continue;
        WritePiece(text.substr(start, i - start));
        start = i + 1;
        switch (c) {
        case '\t':
            Tab();
            break;
        case '\n':
            EndLine();
            break;
        case '\f':
            NewPage();
            break;
        default: // carriage return: nothing beyond drawing what came before
            break;
        }
    }
    WritePiece(text.substr(start));
}

void TPrintStream::WritePiece(std::string_view piece)
{
    const int pageWidth = m_device.PageWidth();
    while (!piece.empty()) {
        std::size_t len = piece.size();
        TTextExtent extent = m_device.Measure(piece.substr(0, len));
        while (len > 0 && m_x + extent.Width > pageWidth) {
            --len;
            extent = m_device.Measure(piece.substr(0, len));
        }
        if (len == 0 && m_x == 0) {
            // Not even one character fits on an empty line: shortening further
            // would only start line after line, so it is drawn anyway.
            len = 1;
            extent = m_device.Measure(piece.substr(0, 1));
        }
        if (len > 0 && m_x == 0 && m_y > 0 && m_y + extent.Height > m_device.PageHeight()) {
            // After empty lines Y may stand too near the bottom for this line.
            NewPage();
        }
        if (extent.Height > m_h)
            m_h = extent.Height + 2;
        if (len > 0)
            m_device.DrawText(m_x, m_y, piece.substr(0, len));
        piece = piece.substr(len);
        if (!piece.empty())
            EndLine();
        else
            m_x += extent.Width;
    }
}

void TPrintStream::EndLine()
{
    m_x = 0;
    m_y += m_h == 0 ? m_device.CharHeight() : m_h;
    if (m_y > m_device.PageHeight() - 2 * m_h)
        NewPage();
    m_h = 0;
}

void TPrintStream::Tab()
{
    const int t = 8 * m_device.AverageCharWidth();
    if (t > 0)
        m_x = m_x + t + 1 - ((m_x + 1) % t);
    if (m_x > m_device.PageWidth())
        EndLine();
}

void TPrintStream::NewPage()
{
    m_device.NewPage();
    ++m_pages;
    m_x = 0;
    m_y = 0;
    m_h = 0;
}
