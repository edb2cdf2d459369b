// The program's own pictures: every name the windows use resolves, in any
// letter case, to a picture of the size the windows lay out for it.
#include "resources/pictures.h"

#include <QColor>
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace {

// Pairs a picture name with the pixel size the test expects programPicture to return for it; the
// size checks compare QImage::size against width by height.
struct Named {
    std::string name;
    int width;
    int height;
};

// The 37 interval names of the formula bar, unison to sharp thirteenth.
const std::vector<std::string> kIntervals{"1",   "#1",  "b2", "2",   "#2",  "b3",  "3",  "#3",  "b4",  "4",
                                          "#4",  "b5",  "5",  "#5",  "b6",  "6",   "#6", "bb7", "b7",  "7",
                                          "#7",  "8",   "b9", "9",   "#9",  "b10", "10", "#10", "b11", "11",
                                          "#11", "b12", "12", "#12", "b13", "13",  "#13"};

// Builds the 35 note spellings letter by letter, each of A to G followed by no accidental, "#",
// "##", "b" or "bb", so the list runs "A", "A#", "A##", "Ab", "Abb", "B" and on.
std::vector<std::string> noteNames()
{
    std::vector<std::string> notes;
    // The string literal's terminating zero is not part of the std::string, so the loop sees
    // exactly seven letters.
    for (char letter : std::string("ABCDEFG"))
        for (const char *accidental : {"", "#", "##", "b", "bb"})
            notes.push_back(std::string(1, letter) + accidental);
    return notes;
}

// Lists every dot picture at 16 x 16: each of the 37 intervals in the Dot and htDot families (74
// names), each of the 35 notes in the four families (140), and five single names, 219 in all.
std::vector<Named> dotPictures()
{
    std::vector<Named> all;
    // A family name joined to an interval gives names such as "Dot1.bmp" or "htDotbb7.bmp".
    for (const std::string &i : kIntervals)
        for (const char *family : {"Dot", "htDot"})
            all.push_back({family + i + ".bmp", 16, 16});
    // The root families rDot and rhtDot appear only here, so a root is checked by note name and
    // never by interval.
    for (const std::string &n : noteNames())
        for (const char *family : {"Dot", "htDot", "rDot", "rhtDot"})
            all.push_back({family + n + ".bmp", 16, 16});
    for (const char *n : {"DotAddB.bmp", "htDotAddB.bmp", "Dot.bmp", "X.bmp", "O.bmp"})
        all.push_back({n, 16, 16});
    return all;
}

// Sizes from the twips the windows give the controls (15 twips a pixel at 96 dpi,
// 12 at 120), and from the slider table of the chord generation window.
std::vector<Named> controlPictures()
{
    // Sizes come from twips by rounding: 384 x 252 twips is 25.6 x 16.8 pixels at 96 dpi, hence 26
    // x 17, and 32 x 21 at 120 dpi.
    std::vector<Named> all;
    // Each capo number 1 to 3 gives three names, each in a plain and a "120"-prefixed form, 18
    // entries in all.
    for (int capo = 1; capo <= 3; ++capo) {
        const std::string n = std::to_string(capo);
        for (const std::string &name : {"lblCapo" + n + ".bmp", "hlCapo" + n, "lblCapo" + n + "g"}) {
            all.push_back({name, 26, 17}); // 384 x 252 twips
            all.push_back({"120" + name, 32, 21});
        }
    }
    // 375 twips is 25 pixels at 96 dpi and 31.25 at 120, which rounds to 31; 120 twips is 8 and
    // 10.
    all.push_back({"Capo2.bmp", 8, 25}); // 120 x 375 twips
    all.push_back({"120Capo2.bmp", 10, 31});
    // At 120 dpi, 375 x 135 twips gives 31.25 x 11.25 pixels, rounded to 31 x 11.
    all.push_back({"Capo.bmp", 25, 9}); // 375 x 135 twips
    all.push_back({"120Capo.bmp", 31, 11});
    // Widths come from the slider table rather than from twips and are indexed by span minus one;
    // the 120 dpi name puts "120" after the span, so "FretSlider6120" must be 180 x 32.
    const int w96[] = {26, 49, 72, 96, 120, 144};
    const int w120[] = {33, 60, 90, 120, 150, 180};
    for (int n = 1; n <= 6; ++n) {
        all.push_back({"FretSlider" + std::to_string(n), w96[n - 1], 25});
        all.push_back({"FretSlider" + std::to_string(n) + "120", w120[n - 1], 32});
    }
    // 225 x 150 twips at 96 dpi is exactly 15 x 10; the pointed-at (_o) and _d forms share the
    // plain arrows' size.
    for (const char *a : {"up", "down", "up_o", "down_o", "up_d", "down_d"})
        all.push_back({a, 15, 10}); // 225 x 150 twips
    // Sixteen fade steps, numbered from 1, so "fade_0" is not expected.
    for (int step = 1; step <= 16; ++step)
        all.push_back({"fade_" + std::to_string(step), 16, 16});
    for (const char *b : {"minimize_u", "minimize_o", "restore_u", "restore_o", "close2_u", "close2_o"})
        all.push_back({b, 11, 11});
    return all;
}

// Image lists and button pictures: 16 x 16.
const std::vector<std::string> kToolbarPictures{"Diskette16red",
                                                "Diskette16yellow",
                                                "Diskette16Black",
                                                "Diskette16blue",
                                                "Diskette16green",
                                                "CD32",
                                                "ChordPage",
                                                "OpenBook16",
                                                "BookClosed16",
                                                "PrintPreview16",
                                                "PrintPreview",
                                                "ReverseLookup",
                                                "FlipTB",
                                                "FlipLR",
                                                "Scale16.bmp",
                                                "CGW",
                                                "Copy2Clipboard16.bmp",
                                                "Dot1.bmp",
                                                "DotC.bmp",
                                                "IntNote.bmp",
                                                "htIntNote.bmp",
                                                "NoteInt.bmp",
                                                "htNoteInt.bmp",
                                                "htDot1.bmp",
                                                "htDotC.bmp",
                                                "htIntAndNotes.bmp",
                                                "editCD",
                                                "ResetForm",
                                                "Delete",
                                                "Print",
                                                "pickinfo",
                                                "Diskette16BlackSA",
                                                "PickBlue16",
                                                "PickBLue16",
                                                "FindChord16",
                                                "Eraser16",
                                                "SetOverLay.bmp",
                                                "OverlayOn.bmp",
                                                "OverlayOff.bmp",
                                                "SwapOverlay.bmp",
                                                "limit_on",
                                                "limit_off",
                                                "reset_markers",
                                                "Scale2Lookup",
                                                "NextOrange",
                                                "PrevOrange",
                                                "up.bmp",
                                                "down.bmp",
                                                "popup3_o"};

// Window icons, book pictures and the transport buttons.
const std::vector<std::string> kIcons{"<1>",
                                      "<1>old",
                                      "CD32",
                                      "Pick!32",
                                      "SMC",
                                      "CGW",
                                      "ChordPage32",
                                      "OpenBook32",
                                      "ReverseLookup32",
                                      "editCD",
                                      "OpenBook",
                                      "ClosedBook16",
                                      "OpenBook16",
                                      "BookClosed16",
                                      "Diskette16red",
                                      "Diskette16yellow",
                                      "Diskette16green",
                                      "PrintPreview16",
                                      "ResetForm",
                                      "Delete",
                                      "Play2",
                                      "Pause2",
                                      "Stop2",
                                      "Start2",
                                      "End2"};

// Cursor pictures, checked below to be 32 x 32 and to have a hot spot inside that square.
const std::vector<std::string> kCursors{"^TBv", "<LE>", "capo1icon", "SmallChord"};

// Casts to unsigned char before std::tolower, since passing a negative char value is undefined
// behaviour; digits and "#" come back unchanged.
std::string lower(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Used to ask for names in capitals and to key the duplicate check over the stored pictures.
std::string upper(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

} // namespace

// Each dot name is asked for as listed, in all capitals and in all small letters; ASSERT stops at
// the first name that does not resolve, so later sizes are not reported.
TEST(ProgramPictures, EveryDotPictureExistsInAnyLetterCase)
{
    for (const Named &d : dotPictures()) {
        for (const std::string &spelling : {d.name, upper(d.name), lower(d.name)}) {
            const QImage img = qx::programPicture(spelling);
            ASSERT_FALSE(img.isNull()) << spelling;
            EXPECT_EQ(img.size(), QSize(d.width, d.height)) << spelling;
        }
    }
    // Pins the interval list at 37 so a shortened list cannot let the loop above pass with fewer
    // names checked.
    EXPECT_EQ(kIntervals.size(), 37u);
    // The names the windows spell out in capitals.
    for (const char *n : {"DOT1.BMP", "DOTB3.BMP", "DOT#11.BMP", "HTDOTBB7.BMP", "DOTC.BMP", "DOTF#.BMP", "DOTEBB.BMP",
                          "RDOTC.BMP", "RHTDOTG#.BMP", "dotAddB.bmp", "htdotAddB.bmp", "dot1.bmp", "htdot1.bmp"})
        EXPECT_TRUE(qx::hasProgramPicture(n)) << n;
}

// The colours are full-intensity values; a label or anti-aliasing at the sampled points would make
// the equality checks fail.
TEST(ProgramPictures, DotsAreDiscsInTheDiagramColours)
{
    // A filled disc on a white (or clear) square, the label in white.
    struct Case {
        const char *name;
        QColor disc;
    };
    const Case cases[] = {
        {"Dot1.bmp", QColor(215, 0, 0)},  {"Dotb3.bmp", QColor(0, 0, 0)},        {"DotC.bmp", QColor(0, 0, 0)},
        {"rDotC.bmp", QColor(215, 0, 0)}, {"DotAddB.bmp", QColor(240, 164, 21)}, {"Dot.bmp", QColor(0, 0, 0)},
    };
    for (const Case &c : cases) {
        // Converts to ARGB32 so every picture is read in one 32-bit format with alpha, whatever
        // format it was stored in.
        const QImage img = qx::programPicture(c.name).convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(img.isNull()) << c.name;
        const QColor corner = img.pixelColor(0, 0);
        // The corner lies outside the disc and must be either fully transparent or opaque white.
        EXPECT_TRUE(corner.alpha() == 0 || corner == QColor(Qt::white)) << c.name;
        // Inside the disc, clear of the label.
        EXPECT_EQ(img.pixelColor(8, 2), c.disc) << c.name;
        // Compared by rgb alone, so this point's alpha is not checked, unlike the full QColor
        // comparison at the top point.
        EXPECT_EQ(img.pixelColor(3, 8).rgb(), c.disc.rgb()) << c.name;
    }
    // Labels: some white pixels in the middle band, none on the plain disc.
    auto whitePixels = [](const QImage &img) {
        int n = 0;
        // Counts pure white pixels in the 12 x 8 band, x 2 to 13 and y 4 to 11, 96 pixels in all,
        // where a label is drawn.
        for (int y = 4; y < 12; ++y)
            for (int x = 2; x < 14; ++x)
                n += img.pixelColor(x, y) == QColor(Qt::white) ? 1 : 0;
        return n;
    };
    // "#11" has three glyphs and must show more than 12 white pixels; the two-glyph root "G#"
    // needs more than 8, and the unlabelled Dot.bmp none.
    EXPECT_GT(whitePixels(qx::programPicture("Dot#11.bmp").convertToFormat(QImage::Format_ARGB32)), 12);
    EXPECT_GT(whitePixels(qx::programPicture("rhtDotG#.bmp").convertToFormat(QImage::Format_ARGB32)), 8);
    EXPECT_EQ(whitePixels(qx::programPicture("Dot.bmp").convertToFormat(QImage::Format_ARGB32)), 0);
}

TEST(ProgramPictures, HalfToneDotsArePaleFormsOfTheBoldOnes)
{
    const char *pairs[][2] = {{"Dot5.bmp", "htDot5.bmp"},
                              {"Dot1.bmp", "htDot1.bmp"},
                              {"DotAddB.bmp", "htDotAddB.bmp"},
                              {"rDotE.bmp", "rhtDotE.bmp"},
                              {"DotE##.bmp", "htDotE##.bmp"}};
    for (const auto &pair : pairs) {
        // Both pictures of a pair are sampled at the same point on the top of the disc, above the
        // label band.
        const QColor bold = qx::programPicture(pair[0]).pixelColor(8, 2);
        const QColor half = qx::programPicture(pair[1]).pixelColor(8, 2);
        // Lightness, not a single channel, decides which is paler, so a black bold disc and a grey
        // half-tone one also pass.
        EXPECT_GT(half.lightness(), bold.lightness()) << pair[1];
        // Same hue family: the strongest channel stays the strongest.
        if (bold.red() > bold.blue() + 50) {
            // Runs only when the bold disc is clearly red, red above blue by more than 50 as in
            // (215, 0, 0); black discs, where red equals blue, skip it.
            EXPECT_GT(half.red(), half.blue()) << pair[1];
        }
    }
}

TEST(ProgramPictures, ControlPicturesHaveTheirLaidOutSizes)
{
    // Every control picture must decode at exactly its laid-out size, at 96 and at 120 dpi.
    for (const Named &c : controlPictures()) {
        const QImage img = qx::programPicture(c.name);
        ASSERT_FALSE(img.isNull()) << c.name;
        EXPECT_EQ(img.size(), QSize(c.width, c.height)) << c.name;
        EXPECT_FALSE(img.isNull()) << upper(c.name);
    }
    // The capo menus of the four orientations, and those of the reverse lookup.
    for (const char *o : {"RU", "RD", "LU", "LD"}) {
        // Each of the four orientation prefixes RU, RD, LU and LD must have its capo menu picture
        // and its "csNull.bmp1" picture.
        EXPECT_TRUE(qx::hasProgramPicture(std::string(o) + "cs0.bmp")) << o;
        EXPECT_TRUE(qx::hasProgramPicture(std::string(o) + "csNull.bmp1")) << o;
    }
}

TEST(ProgramPictures, ToolbarPicturesAndIcons)
{
    for (const std::string &n : kToolbarPictures) {
        const QImage img = qx::programPicture(n);
        ASSERT_FALSE(img.isNull()) << n;
        EXPECT_EQ(img.size(), QSize(16, 16)) << n;
        // Asking for width 16 explicitly must give the same 16 x 16 picture as asking with no
        // size.
        EXPECT_EQ(qx::programPicture(n, 16).size(), QSize(16, 16)) << n;
    }
    for (const std::string &n : kIcons) {
        const QIcon icon = qx::programIcon(n);
        ASSERT_FALSE(icon.isNull()) << n;
        const QList<QSize> sizes = icon.availableSizes();
        // Each icon must offer its 16, 20 and 32 pixel forms.
        EXPECT_TRUE(sizes.contains(QSize(16, 16))) << n;
        EXPECT_TRUE(sizes.contains(QSize(32, 32))) << n;
        EXPECT_TRUE(sizes.contains(QSize(20, 20))) << n;
        // Asked for without a size an icon is its 16 x 16 picture; a window asks for 32.
        EXPECT_EQ(qx::programPicture(n).size(), QSize(16, 16)) << n;
        EXPECT_EQ(qx::programPicture(n, 32).size(), QSize(32, 32)) << n;
    }
    for (const std::string &n : kCursors) {
        const QImage img = qx::programPicture(n);
        ASSERT_FALSE(img.isNull()) << n;
        EXPECT_EQ(img.size(), QSize(32, 32)) << n;
        // The hot spot must fall inside the 32 x 32 picture; QRect::contains counts the edge
        // pixels 0 and 31 as inside.
        const QPoint hot = qx::programCursorHotSpot(n);
        EXPECT_TRUE(QRect(0, 0, 32, 32).contains(hot)) << n;
        // The summed alpha is above zero when the hot spot pixel or the centre pixel is at least
        // partly opaque, so a fully transparent cursor fails.
        EXPECT_GT(qAlpha(img.pixel(hot)) + qAlpha(img.pixel(16, 16)), 0) << n;
    }
}

TEST(ProgramPictures, EveryPictureTheWindowsNameExists)
{
    // By window, as the windows name them, also those of windows still to come.
    struct Window {
        const char *window;
        std::vector<std::string> names;
    };
    // Names are spelled as the windows spell them, in mixed case such as "120CAPO2.BMP" and
    // "FRETSLIDER6120", so lookup must ignore letter case.
    const Window windows[] = {
        {"main window, toolbar and image list",
         {"<1>",
          "<1>old",
          "BookClosed16",
          "CD32",
          "CGW",
          "ChordPage",
          "ClosedBook16",
          "Copy2Clipboard16.bmp",
          "Delete",
          "Diskette16Black",
          "Diskette16black",
          "Diskette16BlackSA",
          "Diskette16blue",
          "Diskette16green",
          "Diskette16red",
          "Diskette16yellow",
          "Dot1.bmp",
          "DotC.bmp",
          "FlipLR",
          "FlipTB",
          "IntNote.bmp",
          "NoteInt.bmp",
          "OpenBook",
          "OpenBook16",
          "OpenBook32",
          "Pick!32",
          "PickBlue16",
          "Print",
          "PrintPreview",
          "PrintPreview16",
          "ResetForm",
          "ReverseLookup",
          "Scale16.bmp",
          "editCD",
          "htDot1.bmp",
          "htDotC.bmp",
          "htIntAndNotes.bmp",
          "htIntNote.bmp",
          "htNoteInt.bmp",
          "pickinfo",
          "minimize_u"}},
        {"instrument panel",
         {"Capo2.bmp",   "120CAPO2.BMP",    "RUCS0.BMP",    "RDCS0.BMP",      "LUCS0.BMP",      "LDCS0.BMP",
          "FretSlider1", "FretSlider4",     "FretSlider6",  "FRETSLIDER4120", "FRETSLIDER6120", "^TBv",
          "<LE>",        "capo1icon",       "up",           "down",           "up_o",           "down_o",
          "up_d",        "down_d",          "hlCapo1",      "lblCapo1.bmp",   "lblCapo1g",      "lblCapo3.bmp",
          "lblCapo3g",   "120lblCapo1.bmp", "120lblCapo1g", "fade_1",         "fade_16",        "minimize_u",
          "minimize_o",  "restore_u",       "restore_o",    "DOT#11.BMP",     "RDOTC.BMP",      "RHTDOTG#.BMP",
          "dotAddB.bmp", "htdotAddB.bmp"}},
        {"reverse lookup",
         {"ReverseLookup32", "FindChord16", "Diskette16green", "Eraser16", "X.bmp", "O.bmp", "Dot.bmp", "Capo.bmp",
          "120Capo.bmp", "lblCapo1.bmp", "RDcsNull.bmp1", "LDcsNull.bmp1", "RUcsNull.bmp1", "LUcsNull.bmp1"}},
        {"chord diagrams and the player",
         {"CD32", "editCD", "pickinfo", "PickBLue16", "SmallChord", "Diskette16blue", "dot1.bmp", "htdot1.bmp"}},
        {"fretboard and scale diagrams, harmony, chord pages and books", {"Diskette16blue", "Copy2Clipboard16.bmp",
                                                                          "SetOverLay.bmp", "OverlayOn.bmp",
                                                                          "OverlayOff.bmp", "SwapOverlay.bmp",
                                                                          "limit_on",       "limit_off",
                                                                          "reset_markers",  "FlipLR",
                                                                          "Scale2Lookup",   "SMC",
                                                                          "ChordPage32",    "Play2",
                                                                          "Pause2",         "Stop2",
                                                                          "Start2",         "End2",
                                                                          "popup3_o",       "DOTB3.BMP",
                                                                          "DotAddB.bmp",    "htDotAddB.bmp"}},
        {"image editor", {"NextOrange", "PrevOrange", "close2_u", "close2_o", "up.bmp", "down.bmp", "popup3_o"}},
    };
    // EXPECT rather than ASSERT, so every missing name is reported with its window in one run.
    for (const Window &w : windows)
        for (const std::string &n : w.names)
            EXPECT_TRUE(qx::hasProgramPicture(n)) << w.window << ": " << n;
}

TEST(ProgramPictures, AMissingPictureGivesAStandInAndIsReported)
{
    std::vector<std::string> reported;
    // Collects each name that programPictureOr reports as missing, in the order of the calls.
    auto report = [&](std::string_view name) { reported.emplace_back(name); };
    // With Disc, a missing name yields a 16 x 16 picture whose centre is black.
    const QImage disc = qx::programPictureOr("DotH.bmp", qx::MissingPicture::Disc, report);
    ASSERT_EQ(disc.size(), QSize(16, 16));
    EXPECT_EQ(disc.pixelColor(8, 8).rgb(), QColor(Qt::black).rgb());
    // With Empty, a missing name yields a null image and is still reported.
    EXPECT_TRUE(qx::programPictureOr("nothing", qx::MissingPicture::Empty, report).isNull());
    // Both missing names are reported once each, in call order.
    EXPECT_EQ(reported, (std::vector<std::string>{"DotH.bmp", "nothing"}));
    // A picture that exists is not reported.
    EXPECT_FALSE(qx::programPictureOr("dotc.bmp", qx::MissingPicture::Disc, report).isNull());
    // The count stays at 2 because the existing "dotc.bmp", found despite its small letters,
    // triggered no report.
    EXPECT_EQ(reported.size(), 2u);
    // An empty name resolves to no picture.
    EXPECT_TRUE(qx::programPicture("").isNull());
    EXPECT_TRUE(qx::programIcon("no such icon").isNull());
}

namespace {
// Collects the texts of warning messages only; other message types are dropped.
std::vector<QString> g_warnings;
void keepWarning(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg)
        g_warnings.push_back(text);
}
} // namespace

TEST(ProgramPictures, AMissingPictureWithNoReportIsStillLogged)
{
    g_warnings.clear();
    // Keeps the previous handler so it can be put back.
    const QtMessageHandler before = qInstallMessageHandler(keepWarning);
    const QImage disc = qx::programPictureOr("DotX#.bmp", qx::MissingPicture::Disc);
    // Restored before any assertion, so a failing ASSERT cannot return with the collecting handler
    // still installed.
    qInstallMessageHandler(before);
    EXPECT_EQ(disc.size(), QSize(16, 16));
    // With no report callback, the missing name must give exactly one warning that names the
    // picture.
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_TRUE(g_warnings.front().contains(QStringLiteral("DotX#.bmp"))) << g_warnings.front().toStdString();
}

TEST(ProgramPictures, EveryStoredPictureDecodesAtItsListedSize)
{
    std::set<std::string> names;
    for (const qx::ProgramPictureInfo &info : qx::programPictures()) {
        // Keys the set on the upper-case name, since lookup ignores case and two entries differing
        // only in case would clash.
        EXPECT_TRUE(names.insert(upper(info.name)).second) << "named twice: " << info.name;
        ASSERT_FALSE(info.widths.empty()) << info.name;
        // Each listed width is paired with the height at the same index, and each must decode to
        // exactly that size.
        for (size_t i = 0; i < info.widths.size(); ++i) {
            const QImage img = qx::programPicture(info.name, info.widths[i]);
            ASSERT_FALSE(img.isNull()) << info.name;
            EXPECT_EQ(img.size(), QSize(info.widths[i], info.heights[i])) << info.name;
        }
    }
    // More than 300 distinct names must be stored, so an empty or truncated picture list fails
    // even though the loop checks nothing then.
    EXPECT_GT(names.size(), 300u);
}
