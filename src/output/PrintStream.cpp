// The print stream's line breaks, tabs and page ejects.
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
        std::size_t next = len; // where the rest goes on, on the next line
        if (len < piece.size()) {
            // Words are kept whole: the line breaks after the last blank of
            // what fits (or at the blank right after it), and the word that
            // did not fit starts the next line.
            const std::size_t blank = piece.substr(0, len + 1).find_last_of(' ');
            if (blank != std::string_view::npos) {
                next = blank + 1;
                if (next < len) {
                    len = next;
                    extent = m_device.Measure(piece.substr(0, len));
                }
            } else if (m_x > 0 && m_blankBefore) {
                // The word began after a blank or a tab written before it.
                len = 0;
                next = 0;
                extent = m_device.Measure({});
            }
        }
        if (len == 0 && m_x == 0) {
            // Not even one character fits on an empty line: shortening further
            // would only start line after line, so it is drawn anyway.
            len = 1;
            next = 1;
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
        if (next > 0)
            m_blankBefore = piece[next - 1] == ' ';
        piece = piece.substr(next);
        if (!piece.empty())
            EndLine();
        else
            m_x += extent.Width;
    }
}

void TPrintStream::EndLine()
{
    m_x = 0;
    m_blankBefore = false;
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
    m_blankBefore = true;
    if (m_x > m_device.PageWidth())
        EndLine();
}

void TPrintStream::NewPage()
{
    m_device.NewPage();
    ++m_pages;
    m_x = 0;
    m_blankBefore = false;
    m_y = 0;
    m_h = 0;
}
