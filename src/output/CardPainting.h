// Item cards drawn: the card layout measured with the card typeface, painted with the kinds' vector pictures on a
// PDF file, a printer or a preview picture.
#pragma once

#include "CardLayout.h"
#include "catalogue/ItemRec.h"

#include <QImage>
#include <QString>

#include <vector>

class QPagedPaintDevice;

#if defined(HOARDEX_CARDS_LIBRARY)
#define HOARDEX_CARDS_EXPORT __attribute__((visibility("default")))
#else
#define HOARDEX_CARDS_EXPORT
#endif

struct TCardsResult
{
    QString Error; // empty when all went well
    int Cards = 0;
    int Pages = 0;
};

// The extent of a paper size, and of the page a device prints on (portrait).
HOARDEX_CARDS_EXPORT TPageExtent DevicePageExtent(const QPagedPaintDevice& device);

// Lays out the items' cards for the device's page and paints them page after
// page. The device draws the whole sheet: a QPrinter set to full page, a
// QPdfWriter without margins. `step`, when given, is told how far the job has
// come: the layout is the first half of the steps, the pages the second.
HOARDEX_CARDS_EXPORT TCardsResult PaintCards(QPagedPaintDevice& device, const std::vector<const TItemRec*>& items,
                                             const TCardOptions& options, const TCardsStep& step = {});

// Writes the items' cards as a PDF file on A4 or Letter, safely: a failure
// leaves an older file whole.
HOARDEX_CARDS_EXPORT TCardsResult WriteCardsPdf(const QString& fileName, const std::vector<const TItemRec*>& items,
                                                const TCardOptions& options, TCardPaper paper,
                                                const TCardsStep& step = {});

// The first page of the items' cards on a page of the given extent, drawn
// `width` pixels wide, white paper. `cards` (if given) gets the number of
// cards on it.
HOARDEX_CARDS_EXPORT QImage CardsPreview(const std::vector<const TItemRec*>& items, const TCardOptions& options,
                                         TPageExtent page, int width, int* cards = nullptr);
