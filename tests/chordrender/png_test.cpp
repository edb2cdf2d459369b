// The example chords drawn through the painter surface into PNG files (in
// the test binary folder, "chordpng/") and checked for what a player sees:
// the root dots red, the grid inside the picture, nothing drawn outside.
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

    // Draws one record into a picture sized by the cell measurement.
    QImage drawRecord(ChordDiagramRecord r, const QString &file, float ss = 300, float fs = 330)
    {
        std::string intervals = r.IntervalsShown.trimmed(), name = r.ChordName.trimmed();
        int16_t rows = 0, cols = 0, l1 = 0, l2 = 0;
        float gw, gh, cw, ch, ox, oy;
        {
            // Measured with the metrics of the picture it is drawn on.
            QImage scratch(8, 8, QImage::Format_RGB32);
            scratch.setDotsPerMeterX(3780);
            scratch.setDotsPerMeterY(3780);
            PainterSurface measure(&scratch);
            CalcDiagramLayout(env, r.FretsShown, r.StringCount, rows, cols, measure, 1e6, 1e6, ss, fs, gw, gh, cw, ch,
                              ox, oy, params, intervals, r.TuningNames.trimmed(), name, "", l1, "", l2,
                              std::to_string(r.StartFret));
        }
        QImage img(static_cast<int>(std::ceil(cw * 96 / 1440)), static_cast<int>(std::ceil(ch * 96 / 1440)),
                   QImage::Format_RGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        img.fill(Qt::white);
        {
            PainterSurface ps(&img);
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
    static bool redNear(const QImage &img, double xTw, double yTw, int radiusPx = 3)
    {
        const int cx = static_cast<int>(std::lround(xTw * 96 / 1440)), cy = static_cast<int>(std::lround(yTw * 96 / 1440));
        for (int y = cy - radiusPx; y <= cy + radiusPx; ++y)
            for (int x = cx - radiusPx; x <= cx + radiusPx; ++x)
                if (img.valid(x, y)) {
                    const QColor c = img.pixelColor(x, y);
                    if (c.red() > 150 && c.green() < 80 && c.blue() < 80)
                        return true;
                }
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

    static ChordDiagramRecord guitar(const std::string &v, const std::string &iv, const std::string &name, int start = 1)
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
    float originX = 0, originY = 0;
};

TEST_F(Png, OpenCMajor)
{
    const QImage img = drawRecord(guitar(":6-1:53:42:30:21:10", ":X:1:3:5:1:3", "C"), "open-c.png");
    // Root dots: string 5 at fret 3 and string 2 at fret 1 (row height 330, r 90, lift 18).
    const double h = 330, r = 90;
    EXPECT_TRUE(redNear(img, originX + 1 * 300, originY - 18 + 3 * h - 1.3 * r));
    EXPECT_TRUE(redNear(img, originX + 4 * 300, originY - 18 + 1 * h - 1.3 * r));
    EXPECT_FALSE(redNear(img, originX + 2 * 300, originY - 18 + 2 * h - 1.3 * r)); // the third is black
    EXPECT_TRUE(bordersBlank(img));
}

TEST_F(Png, BarreChordAtTheFifthFret)
{
    params.ShowFingering = -1;
    params.AutoFingering = -1;
    params.ShowNotes = 0;
    const QImage img = drawRecord(guitar(":65:57:47:35:25:15", ":1:5:1:b3:5:1", "Am", 5), "barre-am5.png");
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
