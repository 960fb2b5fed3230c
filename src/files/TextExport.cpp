// Writing items in the text import format, and the message for those it cannot carry exactly.
#include "TextExport.h"

#include "catalogue/Cp1252.h"
#include "catalogue/Description.h"
#include "output/ItemText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace {

constexpr char KindLetters[] = "ABCTHJMUOPRDLVWNI";

// A line's text with the bytes that would end it (CR, LF, Ctrl-Z) as blanks.
// True when there were any.
bool AppendLine(std::string_view text, std::string& out)
{
    const std::size_t start = out.size();
    out.append(text);
    bool changed = false;
    char* p = out.data() + start;
    char* const end = out.data() + out.size();
    const auto blank = [&changed](char& c) {
        if (c == '\r' || c == '\n' || c == 26) {
            c = ' ';
            changed = true;
        }
    };
    // Eight bytes at a time: most hold no byte below 27 and are passed at once.
    for (; end - p >= 8; p += 8) {
        std::uint64_t v;
        std::memcpy(&v, p, 8);
        if (((v - 0x1B1B1B1B1B1B1B1Bull) & ~v & 0x8080808080808080ull) != 0)
            for (int k = 0; k < 8; ++k)
                blank(p[k]);
    }
    for (; p < end; ++p)
        blank(*p);
    out += "\r\n";
    return changed;
}

} // namespace

void AppendTextImportItem(const TItemRec& item, std::string& out, QStringList& problems)
{
    // The item's name in messages, made only when there is one to give.
    const auto who = [&item] { return QStringLiteral("\"%1\"").arg(AnsiToUnicode(item.Name)); };
    bool lineEnds = false;
    if (item.Name.find_first_not_of(' ') == AnsiString::npos) {
        problems << QStringLiteral("%1: a name that is empty or only blanks").arg(who());
        lineEnds = AppendLine(item.Name.empty() ? AnsiString(" ") : item.Name, out) || lineEnds;
    } else {
        lineEnds = AppendLine(item.Name, out) || lineEnds;
    }
    if (IsValidKind(item.Kind)) {
        out.push_back(KindLetters[item.Kind]);
        out += ' ';
        out += KindPrintName(item.Kind);
    } else {
        // Any character that is no kind letter reads as the first kind.
        problems << QStringLiteral("%1: kind %2, which the text import cannot name").arg(who()).arg(item.Kind);
        out += "? Unknown";
    }
    out += "\r\n";
    out += ValueText(item.GPValue);
    out += "\r\n";
    out += ValueText(item.XPValue);
    out += "\r\n";
    lineEnds = AppendLine(item.Source, out) || lineEnds;

    // One line per paragraph, however long: the import splits it into its
    // stored lines again. Two empty lines end the description: a run of
    // empty paragraphs inside it becomes one, and empty ones at its end are
    // left out.
    bool empties = false;
    std::size_t pending = 0; // empty paragraphs not yet written
    TParagraphReader paragraphs(item.Desc);
    for (std::string_view paragraph; paragraphs.Next(paragraph);) {
        if (paragraph.empty()) {
            ++pending;
            continue;
        }
        if (pending > 0)
            out += "\r\n";
        empties = empties || pending > 1;
        pending = 0;
        lineEnds = AppendLine(paragraph, out) || lineEnds;
    }
    empties = empties || pending > 0;
    if (empties)
        problems
            << QStringLiteral("%1: a description with two empty lines in a row or empty lines at its end").arg(who());
    if (lineEnds)
        problems << QStringLiteral("%1: a line break or end-of-file character inside a line").arg(who());
    out += "\r\n\r\n";
}

QStringList FirstLines(const QStringList& lines, int maxLines)
{
    if (maxLines < 0 || lines.size() <= maxLines)
        return lines;
    QStringList kept = lines.mid(0, maxLines);
    kept.append(QStringLiteral("and %1 more").arg(lines.size() - maxLines));
    return kept;
}

QString TextExportProblemsMessage(const QStringList& problems, int maxLines)
{
    return QStringLiteral("Some items could not be written so that the text import reads them back the same; "
                          "the nearest form was written for them:\n%1")
        .arg(FirstLines(problems, maxLines).join(QLatin1Char('\n')));
}
