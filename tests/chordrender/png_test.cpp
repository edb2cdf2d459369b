// The example chords drawn through the painter surface into PNG files (in
// the test binary folder, "chordpng/") and checked for what a player sees:
// the root dots red, the grid inside the picture, nothing drawn outside.
#include "chord/chordbox.h"
#include "chord/diagrampage.h"
#include "chord/fretboard.h"
#include "chord/layout.h"
#include "platform/paintersurface.h"
#include "rendertest.h"

#include <QDir>
#include <QImage>

namespace qx {
namespace {

const QString kOutDir = QStringLiteral(QX_TEST_BINARY_DIR "/chordpng");

class Png : public test::RenderFixture {
protected:
    Png()
    {
        QDir().mkpath(kOutDir);
        params = DiagramParams::editorDefaults();
        params.LabelFontSize = 9;
        params.ChordNameFontSize = 16;
        params.FretPositionFontSize = 12;
        params.CapoLabelFontSize = 8;
        params.TuningFontSize = 9;
        params.CapoFontSize = 9;
        params.ShowIntervals = -1;
        params.ShowNotes = -1;
        params.GridColor = "8421504";
        params.NutColor = "0";
        env.formulaBar.entries = {{"", "", "E"}, {"1", "1", "C"}, {"3", "1", "E"}, {"5", "1", "G"}};
    }

    // A picture of w x h twips at the fixture's resolution, white.
    QImage blankPicture(double w, double h) const
    {
        QImage img(static_cast<int>(std::ceil(w * dpi / 1440)), static_cast<int>(std::ceil(h * dpi / 1440)),
                   QImage::Format_RGB32);
        const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        img.fill(Qt::white);
        return img;
    }

    // Draws one record into a picture sized by the cell measurement. At a
    // printer's resolution pens and pictures grow with it, as on paper.
    QImage drawRecord(ChordDiagramRecord r, const QString &file, float ss = 300, float fs = 330)
    {
        DiagramLayout L;
        {
            // Measured with the metrics of the picture it is drawn on.
            QImage scratch = blankPicture(120, 120);
            PainterSurface measure(&scratch, dpi / 96.0);
            LayoutInput in;
            in.FretsShown = r.FretsShown;
            in.StringCount = r.StringCount;
            in.SurfaceWidth = 1e6;
            in.SurfaceHeight = 1e6;
            in.StringSpacing = ss;
            in.FretSpacing = fs;
            in.Intervals = r.IntervalsShown.trimmed();
            in.TuningNames = r.TuningNames.trimmed();
            in.ChordName = r.ChordName.trimmed();
            in.UserLabel1 = r.UserLabel1.trimmed();
            in.UserLabel2 = r.UserLabel2.trimmed();
            in.FretPositionText = std::to_string(r.StartFret);
            L = CalcDiagramLayout(env, measure, params, in).Layout;
        }
        const float gw = L.GridWidth, gh = L.GridHeight, cw = L.CellWidth, ch = L.CellHeight, ox = L.OffsetX,
                    oy = L.OffsetY;
        QImage img = blankPicture(cw, ch);
        {
            PainterSurface ps(&img, dpi / 96.0);
            std::vector<ChordDiagramRecord> records{ChordDiagramRecord{}, r};
            ChordBoxTable boxes(2);
            boxes[1] = ChordBox{ox, oy, ox + gw, oy + gh, 1};
            gDrawSingleChord(env, boxes, records, 1, 1, ps, r.StringCount, 1, params, r.FretsShown, ss, fs, gw, gh,
                             false);
            originX = ox;
            originY = oy;
        }
        EXPECT_TRUE(img.save(kOutDir + "/" + file));
        return img;
    }

    // Whether a reddish pixel lies near a point given in twips.
    bool redNear(const QImage &img, double xTw, double yTw, int radiusPx = 3) const
    {
        return colourNear(
            img, xTw, yTw, [](const QColor &c) { return c.red() > 150 && c.green() < 80 && c.blue() < 80; }, radiusPx);
    }

    template <class Test>
    bool colourNear(const QImage &img, double xTw, double yTw, Test test, int radiusPx = 3) const
    {
        const int cx = static_cast<int>(std::lround(xTw * dpi / 1440)),
                  cy = static_cast<int>(std::lround(yTw * dpi / 1440));
        for (int y = cy - radiusPx; y <= cy + radiusPx; ++y)
            for (int x = cx - radiusPx; x <= cx + radiusPx; ++x)
                if (img.valid(x, y) && test(img.pixelColor(x, y)))
                    return true;
        return false;
    }

    // Whether every edge column and row of the picture is white: nothing was
    // cut at the border.
    static bool bordersBlank(const QImage &img)
    {
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, 0) != qRgb(255, 255, 255) || img.pixel(x, img.height() - 1) != qRgb(255, 255, 255))
                return false;
        for (int y = 0; y < img.height(); ++y)
            if (img.pixel(0, y) != qRgb(255, 255, 255) || img.pixel(img.width() - 1, y) != qRgb(255, 255, 255))
                return false;
        return true;
    }

    static ChordDiagramRecord guitar(const std::string &v, const std::string &iv, const std::string &name,
                                     int start = 1)
    {
        ChordDiagramRecord r;
        r.Voicing = v;
        r.IntervalsShown = iv;
        r.ChordName = name;
        r.TuningNotes = "40:45:50:55:59:64:";
        r.TuningNames = ":E':B:G:D:A,:E,";
        r.TuningName = "Standard";
        r.StringCount = 6;
        r.FretsShown = 5;
        r.StartFret = static_cast<int16_t>(start);
        return r;
    }

    DiagramParams params;
    double dpi = 96;
    float originX = 0, originY = 0;
};

TEST_F(Png, OpenCMajor)
{
    // On screen, and at a printer's 300 dpi: the same diagram, the same places.
    for (double res : {96.0, 300.0}) {
        dpi = res;
        const QImage img = drawRecord(guitar(":6-1:53:42:30:21:10", ":X:1:3:5:1:3", "C"),
                                      res == 96 ? "open-c.png" : "open-c-300dpi.png");
        // Root dots: string 5 at fret 3 and string 2 at fret 1 (row height 330, r 90, lift 18).
        const double h = 330, r = 90;
        EXPECT_TRUE(redNear(img, originX + 1 * 300, originY - 18 + 3 * h - 1.3 * r)) << res;
        EXPECT_TRUE(redNear(img, originX + 4 * 300, originY - 18 + 1 * h - 1.3 * r)) << res;
        EXPECT_FALSE(redNear(img, originX + 2 * 300, originY - 18 + 2 * h - 1.3 * r)) << res; // the third is black
        EXPECT_TRUE(bordersBlank(img)) << res;
    }
}

TEST_F(Png, BarreChordAtTheFifthFret)
{
    params.ShowNotes = 0;
    const ChordDiagramRecord am = guitar(":65:57:47:35:25:15", ":1:5:1:b3:5:1", "Am", 5);
    QImage img = drawRecord(am, "barre-am5.png");
    // Three red roots: strings 6 and 1 on the first row, string 4 on the third.
    const double h = 330, r = 90;
    EXPECT_TRUE(redNear(img, originX, originY - 18 + h - 1.3 * r));
    EXPECT_TRUE(redNear(img, originX + 5 * 300, originY - 18 + h - 1.3 * r));
    EXPECT_TRUE(redNear(img, originX + 2 * 300, originY - 18 + 3 * h - 1.3 * r));
    EXPECT_TRUE(bordersBlank(img));
    // The same chord with the fingers in place of the dots.
    params.ShowFingering = -1;
    params.AutoFingering = -1;
    img = drawRecord(am, "barre-am5-fingers.png");
    EXPECT_TRUE(bordersBlank(img));
}

TEST_F(Png, StartFretNumberAtTheWindowSizes)
{
    // The chord diagram window's sizes (spacings, fret number font), each
    // right- and left-handed, with dots and with finger digits, side by side.
    const struct {
        const char *name;
        float ss, fs;
        int16_t pt, labelPt;
    } sizes[] = {{"lg", 233, 256, 14, 10}, {"med", 166, 183, 9, 7}, {"sm", 116, 128, 6, 6}};
    params.ShowNotes = 0;
    params.ShowFretPosition = -1;
    params.UserFingering = -1;
    for (const auto &size : sizes)
        for (bool lefty : {false, true})
            for (bool digits : {false, true}) {
                state.LeftHandedDiagram = lefty;
                params.FretPositionFontSize = size.pt;
                params.LabelFontSize = size.labelPt;
                params.ShowFingering = digits ? -1 : 0;
                ChordDiagramRecord r = guitar(":65:57:47:36:25:15", ":1:5:1:3:5:1", "A", 5);
                r.Fingering[1] = "112341";
                const QImage img = drawRecord(
                    r,
                    QStringLiteral("startfret-%1-%2-%3.png")
                        .arg(QString::fromLatin1(size.name), lefty ? "left" : "right", digits ? "digits" : "dots"),
                    size.ss, size.fs);
                EXPECT_TRUE(bordersBlank(img)) << size.name << lefty << digits;
            }
}

TEST_F(Png, BanjoAtTheFifthPosition)
{
    foundation.NumStrings = 5;
    foundation.CurrentInstrument = "Banjo - 5 String";
    params.ShowNotes = 0;
    params.ShowInstrumentName = -1;
    env.formulaBar.entries = {{"", "", "F#"}, {"1", "1", "D"}, {"3", "1", "F#"}, {"5", "1", "A"}};
    ChordDiagramRecord r;
    r.Voicing = ":57:47:37:27:17";
    r.IntervalsShown = ":5:5:1:3:5";
    r.ChordName = "D";
    r.TuningNotes = "67:50:55:59:62:";
    r.TuningNames = ":D':B:G:D:G'";
    r.StringCount = 5;
    r.FretsShown = 5;
    r.StartFret = 5;
    r.StringFirstFret[5] = 5;
    const QImage img = drawRecord(r, "banjo-d5.png");
    // The root on string 3, third row.
    EXPECT_TRUE(redNear(img, originX + 2 * 300, originY - 18 + 3 * 330 - 1.3 * 90));
    EXPECT_TRUE(bordersBlank(img));
}

TEST_F(Png, BanjoWithTheShortFifthString)
{
    foundation.NumStrings = 5;
    foundation.CurrentInstrument = "Banjo - 5 String";
    params.ShowInstrumentName = -1;
    params.ShowNotes = 0;
    ChordDiagramRecord r;
    r.Voicing = ":50:42:30:21:12";
    r.IntervalsShown = ":5:3:5:1:3";
    r.ChordName = "C";
    r.TuningNotes = "67:50:55:59:62:";
    r.TuningNames = ":D':B:G:D:G'";
    r.StringCount = 5;
    r.FretsShown = 5;
    r.StartFret = 1;
    r.StringFirstFret[5] = 5;
    const QImage img = drawRecord(r, "banjo-c.png");
    EXPECT_TRUE(bordersBlank(img));
}

TEST_F(Png, LeftHandedOpenC)
{
    state.LeftHandedDiagram = true;
    const QImage img = drawRecord(guitar(":6-1:53:42:30:21:10", ":X:1:3:5:1:3", "C"), "open-c-left.png");
    const double h = 330, r = 90;
    EXPECT_TRUE(redNear(img, originX + 4 * 300, originY - 18 + 3 * h - 1.3 * r)); // string 5, mirrored
    EXPECT_TRUE(bordersBlank(img));
}

TEST_F(Png, CapoAndTuningRows)
{
    params.ShowCapo = -1;
    params.ShowTuning = -1;
    params.ShowRelTuning = -1;
    params.ShowTuningName = -1;
    params.ShowFormId = -1;
    // D through the C shape with a capo at fret 2: strings 3 and 1 sound at the capo.
    env.formulaBar.entries = {{"", "", "F#"}, {"1", "1", "D"}, {"3", "1", "F#"}, {"5", "1", "A"}};
    ChordDiagramRecord r = guitar(":6-1:55:44:30:23:10", ":X:1:3:5:1:3", "D", 1);
    r.CapoPerString.fill(2);
    r.VoicingNumber = 2;
    const QImage img = drawRecord(r, "capo-d.png");
    // The capo bar in dark magenta across the second fret row.
    bool magenta = false;
    for (int y = 0; y < img.height() && !magenta; ++y)
        for (int x = 0; x < img.width() && !magenta; ++x)
            magenta = img.pixelColor(x, y) == QColor(128, 0, 128);
    EXPECT_TRUE(magenta);
    EXPECT_TRUE(bordersBlank(img));
}

// Every row a diagram can carry, above and below the grid: the measured
// cell holds them all.
TEST_F(Png, EveryRowShown)
{
    params.ShowCapo = -1;
    params.ShowTuning = -1;
    params.ShowRelTuning = -1;
    params.ShowTuningName = -1;
    params.ShowFormId = -1;
    params.ShowAsciiTab = -1;
    params.ShowFingeringLine = -1;
    params.AutoFingering = -1;
    params.ShowInstrumentName = -1;
    params.ShowUserLabel1 = -1;
    params.ShowUserLabel2 = -1;
    params.UserLabel1FontSize = 9;
    params.UserLabel2FontSize = 9;
    params.UserLabel2Bold = -1;
    params.FormIdFontSize = 8;
    ChordDiagramRecord r = guitar(":6-1:53:42:30:21:10", ":X:1:3:5:1:3", "C");
    r.UserLabel1 = "Verse";
    r.UserLabel2 = "Bar 12";
    r.VoicingNumber = 4;
    for (double res : {96.0, 300.0}) {
        dpi = res;
        const QImage img = drawRecord(r, res == 96 ? "every-row.png" : "every-row-300dpi.png");
        EXPECT_TRUE(bordersBlank(img)) << res;
    }
    EXPECT_TRUE(log().empty()) << log();
}

// A chord page as the page window shows it: cells measured for the page,
// drawn row by row, the selected cell framed in blue.
TEST_F(Png, ChordPageWithASelection)
{
    params.ShowFormId = -1;
    params.FormIdFontSize = 8;
    struct Shape {
        const char *voicing, *intervals, *name, *notes;
        int start;
    };
    const Shape shapes[] = {{":6-1:53:42:30:21:10", ":X:1:3:5:1:3", "C", ":-:C:E:G:C:E", 1},
                            {":6-1:50:42:32:22:10", ":X:1:5:1:3:5", "A", ":-:A:E:A:C#:E", 1},
                            {":63:52:40:30:20:13", ":1:3:5:1:3:1", "G", ":G:B:D:G:B:G", 1},
                            {":60:52:42:31:20:10", ":1:5:1:3:5:1", "E", ":E:B:E:G#:B:E", 1},
                            {":6-1:5-1:40:32:23:12", ":X:X:1:5:1:3", "D", ":-:-:D:A:D:F#", 1},
                            {":65:57:47:35:25:15", ":1:5:1:b3:5:1", "Am", ":A:E:A:C:E:A", 5},
                            {":6-1:53:45:35:25:13", ":X:1:5:1:3:5", "C", ":-:C:G:C:E:G", 3},
                            {":6-1:50:42:32:21:10", ":X:1:5:1:b3:5", "Am", ":-:A:E:A:C:E", 1}};
    std::vector<ChordDiagramRecord> records(1);
    for (const Shape &sh : shapes) {
        records.push_back(guitar(sh.voicing, sh.intervals, sh.name, sh.start));
        records.back().NoteNames = sh.notes;
        records.back().VoicingNumber = static_cast<int16_t>(records.size() - 1);
    }
    const float ss = 240, fs = 270;
    const double pageW = 8000, pageH = 7600;
    QImage img = blankPicture(pageW, pageH);
    PainterSurface ps(&img);
    LayoutInput layout;
    layout.FretsShown = 5;
    layout.StringCount = 6;
    layout.SurfaceWidth = pageW;
    layout.SurfaceHeight = pageH;
    layout.StringSpacing = ss;
    layout.FretSpacing = fs;
    layout.Intervals = ":X:1:3:5:1:3";
    layout.TuningNames = ":E':B:G:D:A,:E,";
    layout.ChordName = "Am";
    layout.FretPositionText = "5";
    const DiagramLayout L = CalcDiagramLayout(env, ps, params, layout).Layout;
    const int16_t rows = L.Rows, cols = L.Columns;
    const float gw = L.GridWidth, gh = L.GridHeight, cw = L.CellWidth, ch = L.CellHeight, ox = L.OffsetX,
                oy = L.OffsetY;
    ASSERT_GE(rows * cols, 8) << cols << " x " << rows << " cells of " << cw << " x " << ch;
    ChordBoxTable boxes(static_cast<size_t>(rows * cols + 1));
    RecordPageInput page;
    page.RangeBottomString = 1;
    page.FretsShown = 5;
    page.Columns = cols;
    page.StringSpacing = ss;
    page.FretSpacing = fs;
    page.GridWidth = gw;
    page.GridHeight = gh;
    page.CellWidth = cw;
    page.CellHeight = ch;
    page.OffsetX = ox;
    page.OffsetY = oy;
    page.FirstIndex = 1;
    page.LastIndex = 8;
    const int16_t last = gDrawChord(env, boxes, records, ps, params, page).LastDrawn;
    EXPECT_EQ(last, 8);
    // A press just inside the bottom right corner of the sixth cell's grid.
    const ChordBox six = boxes[6];
    ChordBoxInput press;
    press.Columns = cols;
    press.Rows = rows;
    press.HighlightIndex = 1;
    press.ChordIndex = 0;
    press.FretsShown = 5;
    press.RangeTopString = 6;
    press.RangeBottomString = 1;
    press.GridWidth = gw;
    press.GridHeight = gh;
    press.StringSpacing = ss;
    press.FretSpacing = fs;
    press.x = six.Right;
    press.y = six.Bottom;
    const ChordBoxSelection sel = gDrawChordBox2(env, boxes, records, ps, params, press);
    const int16_t highlight = sel.HighlightIndex, entry = sel.ChordIndex;
    EXPECT_EQ(highlight, 6);
    EXPECT_EQ(entry, 6);
    ps.flush();
    EXPECT_TRUE(img.save(kOutDir + "/page.png"));
    auto blue = [](const QColor &c) { return c.blue() > 200 && c.red() < 60 && c.green() < 60; };
    EXPECT_TRUE(colourNear(img, (six.Left + six.Right) / 2, six.Top, blue, 1));
    EXPECT_TRUE(colourNear(img, six.Left, (six.Top + six.Bottom) / 2, blue, 1));
    EXPECT_FALSE(colourNear(img, (boxes[1].Left + boxes[1].Right) / 2, boxes[1].Top, blue, 1));
    EXPECT_TRUE(log().empty()) << log();
}

// The whole neck in the picture styles, with the program's own pictures.
TEST_F(Png, WholeNeckPictureStyles)
{
    DiagramParams neck;
    neck.NutColor = "0";
    neck.GridColor = "0";
    neck.SpareValue1 = -1;
    const int frets = 7;
    // C major triad tones on strings 6..1 within the first seven frets.
    const std::string v = ":60:63:53:57:42:45:30:35:21:25:10:13:";
    const std::string iv = ":3:5:1:3:3:5:5:1:1:3:3:5:";
    struct Style {
        int style;
        const char *file;
    };
    for (const Style st : {Style{2, "neck-intervals.png"}, Style{4, "neck-notes.png"}, Style{1, "neck-pale.png"}}) {
        neck.ShowDots = static_cast<int16_t>(st.style);
        QImage img = blankPicture((frets + 2) * 340, 8 * 355);
        {
            PainterSurface ps(&img);
            std::string gridVoicing, vv = v, ii = iv, name;
            float ox = 500, oy = 100;
            gDrawFretboardGrid(env, ps, gridVoicing, neck, frets, 1, 6, 340, 355, 5 * 340, 6 * 355, ox, oy);
            gDrawFretboardDiagram(env, ps, vv, ii, name, 0, 1, 6, 1, neck, frets, 6, 340, 355, 5 * 340, 6 * 355, false,
                                  ox, oy);
        }
        EXPECT_TRUE(img.save(kOutDir + "/" + st.file));
        // The root on string 5, fret 3: its picture starts 275 twips left of the fret line.
        if (st.style != 1) {
            EXPECT_TRUE(redNear(img, 500 + 3 * 340 - 275 + 120, 100 + 5 * 355 - 127.5 + 120)) << st.file;
        }
    }
    EXPECT_TRUE(log().empty()) << log();
}

TEST_F(Png, WholeNeckScale)
{
    DiagramParams neck;
    neck.NutColor = "0";
    neck.GridColor = "0";
    neck.SpareValue1 = -1;
    neck.ShowDots = 0;
    const int frets = 12;
    QImage img(static_cast<int>((frets + 2) * 340 * 96 / 1440), static_cast<int>(8 * 355 * 96 / 1440),
               QImage::Format_RGB32);
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(Qt::white);
    // C major scale tones on the first five frets of strings 6..1.
    std::string v = ":60:61:63:65:50:52:53:55:40:42:43:45:30:32:34:35:20:21:23:25:10:11:13:15";
    std::string iv = ":3:4:5:6:6:7:1:2:2:3:4:5:5:6:7:1:7:1:2:3:3:4:5:6";
    for (bool flipped : {false, true}) {
        img.fill(Qt::white);
        env.ScaleDiagramFlipped = flipped;
        {
            PainterSurface ps(&img);
            std::string gridVoicing;
            float ox = 500, oy = 100;
            gDrawFretboardGrid(env, ps, gridVoicing, neck, frets, 1, 6, 340, 355, 5 * 340, 6 * 355, ox, oy);
            std::string vv = v, ii = iv, name;
            gDrawFretboardDiagram(env, ps, vv, ii, name, 0, 1, 6, 1, neck, frets, 6, 340, 355, 5 * 340, 6 * 355, false,
                                  ox, oy);
        }
        EXPECT_TRUE(img.save(kOutDir + (flipped ? "/neck-c-scale-mirrored.png" : "/neck-c-scale.png")));
        // The root on string 5, fret 3: red, 131.5 twips left of the fret line, 18 above the string.
        const double x = flipped ? 500 + (frets - 3) * 340 - 45 - 1.3 * 105 : 500 + 3 * 340 + 5 - 1.3 * 105;
        EXPECT_TRUE(redNear(img, x, 100 + 5 * 355 - 18)) << flipped;
    }
    EXPECT_TRUE(log().empty()) << log();
}

} // namespace
} // namespace qx
