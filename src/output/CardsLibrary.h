// What hoardex-tool hands the cards library it loads at run time: the items, the card options and the PDF file.
#pragma once

#include "CardLayout.h"
#include "catalogue/ItemRec.h"

#include <QString>

#include <vector>

// The cards library draws with fonts and pictures (Qt Gui and Svg), which the
// tool does not link: the tool loads it when it writes cards, from beside
// itself (the build folder) or from the program's folder (installed:
// lib/hoardex/lib/).
constexpr const char* CardsLibraryFile = "libhoardex_cards.so";
constexpr const char* WriteCardsPdfSymbol = "HoardexWriteCardsPdf";
// Raised whenever the request below changes, so that a tool and a library of
// different builds refuse each other instead of misreading the request.
constexpr int CardsRequestVersion = 1;

struct TCardsPdfRequest
{
    int Version = CardsRequestVersion;
    std::vector<const TItemRec*> Items;
    TCardOptions Options;
    TCardPaper Paper = TCardPaper::A4;
    QString FileName;
    // The answer: what went wrong (empty when the file was written), and how
    // many cards and pages it holds.
    QString Error;
    int Cards = 0;
    int Pages = 0;
};

// The library's entry point: writes the cards as a PDF file; 0 when written.
// It starts a GUI application of its own (offscreen unless QT_QPA_PLATFORM
// says otherwise) when the process has none.
using TWriteCardsPdf = int (*)(TCardsPdfRequest* request);
