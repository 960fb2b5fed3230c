// Fuzzer of the card layout: any description block, damaged ones included, on every card size, with widths that
// vary by character. Every text lies inside its card, the description's words come out whole and in order, and
// an item's cards are numbered one by one.
//
// The first byte chooses the card size and the options; the rest is the block.
#include "FuzzCheck.h"

#include "output/CardLayout.h"

#include <string>
#include <vector>

namespace {

// Each character as wide as its code says, from a fifth to a whole type size.
class TVaryingMetrics final : public TCardMetrics
{
public:
    double TextWidth(std::string_view text, int, double size) override
    {
        double w = 0;
        for (const char c : text)
            w += size * (0.2 + 0.1 * (static_cast<unsigned char>(c) % 9));
        return w;
    }
    double LineHeight(int style, double size) override { return size * (style == csBold ? 1.3 : 1.2); }
};

std::string Joined(std::string_view text)
{
    std::string out;
    for (const char c : text)
        if (static_cast<unsigned char>(c) > 0x20)
            out += c;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    TCardOptions options;
    options.Size = static_cast<TCardSize>(choice % 3);
    options.ShowGP = (choice & 0x04) != 0;
    options.ShowXP = (choice & 0x08) != 0;
    options.ShowSource = (choice & 0x10) != 0;
    TItemRec item;
    item.Name = "Fuzzed Wand of Many Words";
    item.Source = "Test";
    item.Kind = static_cast<TItemKind>((choice >> 5) % (KindCount + 1));
    item.Desc.assign(data + 1, data + size);

    TVaryingMetrics metrics;
    const std::vector<TCardFace> faces = LayOutItemCards(item, 0, options, metrics);
    const TCardFormat f = CardFormat(options.Size);
    FUZZ_CHECK(!faces.empty());
    std::string body;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const TCardFace& face = faces[i];
        FUZZ_CHECK(face.Part == static_cast<int>(i) + 1 && face.Parts == static_cast<int>(faces.size()));
        FUZZ_CHECK(face.BodySize >= CardFloorSize && face.BodySize <= f.BodySize);
        for (const TCardText& t : face.Texts) {
            FUZZ_CHECK(t.X >= f.Padding - 1e-9 && t.X + t.Width <= f.Width - f.Padding + 1e-6);
            FUZZ_CHECK(t.Y >= f.Padding - 1e-9);
            FUZZ_CHECK(t.Y + metrics.LineHeight(t.Style, t.Size) <= f.Height - f.Padding + 1e-6);
            if (t.Y > face.RuleY)
                body += Joined(t.Text);
        }
    }
    std::string expected;
    for (const AnsiString& paragraph : CardParagraphs(item))
        expected += Joined(paragraph);
    FUZZ_CHECK(body == expected);
    return 0;
}
