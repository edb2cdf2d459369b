/*
 * Builds a fixed table of ten instrument families on first use and finds entries by library code,
 * ignoring letter case. makeFamilies fills each entry through family(). family() trims the inlay
 * list to the family's fret count and gives every family a ruler for start fret 1 only. The
 * five-string banjo and the mandolin then get their extra fields set after that call.
 * instrumentBitmapNames expands a family into the bitmap names its library holds, using
 * rulerStartFrets for the extra ruler pictures.
 */
#include "resources/instrumentfamilies.h"

#include <algorithm>
#include <cctype>

namespace qx {

namespace {

// Keeps the given order and drops markers past the last fret. With last = 22 the guitar list loses
// only 24; with 24 it keeps all ten.
std::vector<int> upTo(std::vector<int> frets, int last)
{
    frets.erase(std::remove_if(frets.begin(), frets.end(), [last](int f) { return f > last; }), frets.end());
    return frets;
}

InstrumentFamily family(std::string code, std::string name, std::string instruments, int strings, int frets,
                        InstrumentLook look, std::vector<int> inlays)
{
    InstrumentFamily f;
    f.code = std::move(code);
    f.name = std::move(name);
    f.instruments = std::move(instruments);
    f.strings = strings;
    f.frets = frets;
    f.look = look;
    f.inlayFrets = upTo(std::move(inlays), frets);
    f.rulerStartFrets = {1}; // the nut shows only from the first fret
    return f;
}

std::vector<InstrumentFamily> makeFamilies()
{
    // Shared by every guitar and bass entry. family() cuts it per fret count, so the 22-fret
    // steel-string guitar gets nine markers and the 24-fret families get ten.
    const std::vector<int> guitarInlays{3, 5, 7, 9, 12, 15, 17, 19, 21, 24};
    const std::vector<int> banjoInlays{3, 5, 7, 10, 12, 15, 17, 19, 22};
    std::vector<InstrumentFamily> all;
    all.push_back(
        family("406", "Bass guitar, 6 strings", "Bass - 6 String", 6, 24, InstrumentLook::Bass, guitarInlays));
    all.push_back(family("204", "Banjo, 4 strings", "Banjo - Tenor, Banjo - Plectrum", 4, 22, InstrumentLook::Banjo,
                         banjoInlays));
    all.push_back(
        family("108", "Guitar, 8 strings", "Guitar - 8 String", 8, 24, InstrumentLook::MapleGuitar, guitarInlays));
    all.push_back(
        family("405", "Bass guitar, 5 strings", "Bass - 5 String", 5, 24, InstrumentLook::Bass, guitarInlays));
    all.push_back(
        family("404", "Bass guitar, 4 strings", "Bass - 4 String", 4, 24, InstrumentLook::Bass, guitarInlays));
    all.push_back(family("106", "Steel-string guitar, 6 strings",
                         "Guitar - 6 String, Guitar - 12 String (six doubled courses)", 6, 22,
                         InstrumentLook::AcousticGuitar, guitarInlays));
    InstrumentFamily banjo5 =
        family("10C", "Banjo, 5 strings", "Banjo - 5 String", 5, 22, InstrumentLook::Banjo, banjoInlays);
    // String 5 starts at fret 5. Every other family keeps 0, which means no short string.
    banjo5.shortString = 5;
    banjo5.shortStringFirstFret = 5;
    // The fifth string's peg and pip lie in the six rows for start frets 1 to 5.
    banjo5.rulerStartFrets = {1, 2, 3, 4, 5};
    all.push_back(banjo5);
    all.push_back(
        family("109", "Guitar, 7 strings", "Guitar - 7 String", 7, 24, InstrumentLook::ElectricGuitar, guitarInlays));
    InstrumentFamily mandolin = family("304", "Mandolin, 4 doubled courses", "Mandolin", 4, 20,
                                       InstrumentLook::Mandolin, {3, 5, 7, 10, 12, 15, 17});
    // A doubled course still counts as one string row, so strings stays 4.
    mandolin.doubledCourses = true;
    all.push_back(mandolin);
    all.push_back(family("904", "Ukulele, 4 strings", "Ukulele, Ukulele - Baritone", 4, 18, InstrumentLook::Ukulele,
                         {5, 7, 10, 12, 15}));
    return all;
}

bool sameCode(std::string_view a, std::string_view b)
{
    // Strings of different length never match. The casts to unsigned char keep toupper away from
    // negative char values, which it does not accept.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

const std::vector<InstrumentFamily> &instrumentFamilies()
{
    // Built once, even if the first calls come at the same time. The vector lives for the rest of
    // the program, so findInstrumentFamily can return pointers into it.
    static const std::vector<InstrumentFamily> all = makeFamilies();
    return all;
}

const InstrumentFamily *findInstrumentFamily(std::string_view code)
{
    for (const InstrumentFamily &f : instrumentFamilies())
        if (sameCode(f.code, code))
            return &f;
    // Unknown codes give null, and callers must check for it.
    return nullptr;
}

std::vector<std::string> instrumentBitmapNames(const InstrumentFamily &family)
{
    std::vector<std::string> names;
    // The first pass has no suffix and the second appends "120", so every name comes at both
    // resolutions. A family with only start fret 1 yields 4 neck names plus 2 × 2 ruler names per
    // pass, 16 in all. The five-string banjo yields 4 + 2 × 6 = 16 per pass, 32 in all.
    for (const char *dpi : {"", "120"}) {
        for (const char *o : {"LD", "LU", "RD", "RU"})
            names.push_back(std::string("NECK") + o + dpi + ".BMP");
        for (const char *h : {"LH", "RH"}) {
            const std::string ruler = std::string("RL_") + h + dpi + ".BMP";
            names.push_back(ruler);
            // The start fret prefixes the whole ruler name, suffix included, as in
            // "3_RL_RH120.BMP".
            for (int start : family.rulerStartFrets)
                names.push_back(std::to_string(start) + "_" + ruler);
        }
    }
    return names;
}

bool isDoubleInlay(int fret)
{
    // Only 12 and 24 qualify. The fret is not checked against any family's fret count.
    return fret == 12 || fret == 24;
}

} // namespace qx
