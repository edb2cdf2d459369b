// The image editor window as the program wires it: the image action on the
// chord in hand, the drawing with its colours and handedness, the controls'
// user path, the preview, and saving from the toolbar.
#include "chord/render.h"
#include "platform/paintersurface.h"
#include "theory/naming.h"
#include "platform/widgets/controls.h"
#include "tests/imaging/editorfixture.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QGroupBox>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>

namespace qx {
namespace {

namespace fs = std::filesystem;

// Each test starts with C/E as the current chord record, which the image action copies into
// ImageChordRecord for the editor.
class EditorWindow : public test::EditorFixture {
protected:
    EditorWindow()
    {
        // C major, open: root on the A string and the B string, bass E added.
        ChordDiagramRecord &r = ctx->CurrentChordRecord;
        r.ChordName = "C/E";
        r.IntervalsShown = ":/E:1:3:5:1:3";
        r.TuningName = "Standard";
    }

    // The diagram preset file the editor writes into the user folder; tests check whether a click
    // writes it.
    fs::path preset() const { return folders.user() / "bmdp.dps"; }

    // Pixels of exactly that colour in the picture.
    static int count(const QImage &img, QRgb colour)
    {
        int n = 0;
        // After conversion to RGB32, pixel() returns 0xAARRGGBB for any source format; the alpha
        // byte is masked off on both sides so only red, green and blue are compared.
        const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < rgb.height(); ++y)
            for (int x = 0; x < rgb.width(); ++x)
                n += (rgb.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    }
};

TEST_F(EditorWindow, ClipboardActionDrawsInTheHiddenEditorAndCopiesItsPicture)
{
    // Both hooks must be installed by the program's wiring before any action runs.
    ASSERT_TRUE(ctx->hooks.ChordImageAction);
    ASSERT_TRUE(ctx->hooks.SaveDiagramImage);
    EXPECT_TRUE(ctx->hasLoader("fSglPicBox"));
    // Set in the shared drawing state to check that the action leaves it set afterwards.
    ctx->diagrams.LeftHandedDiagram = true;
    ctx->hooks.ChordImageAction(*ctx, ImageCopyToClipboard);
    fSglPicBox *w = editor();
    ASSERT_NE(w, nullptr);
    // Copying to the clipboard draws in an editor window that is never shown.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ctx->ImageChordRecord, ctx->CurrentChordRecord);
    const QImage picture = w->picture();
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(picture.width(), 40);
    // Both sides are brought to RGB32, so only pixels must match, not formats.
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              picture.convertToFormat(QImage::Format_RGB32));
    // The shared drawing state is as it was, with the colours put back.
    EXPECT_TRUE(ctx->diagrams.LeftHandedDiagram);
    // The colour entries hold decimal colour values as text: 215 for the root red, 1418480 for the
    // orange of the next test.
    EXPECT_EQ(ctx->diagrams.DiagramColors[0], "215");
    EXPECT_EQ(ctx->diagrams.DiagramColors[1], "1418480");
    EXPECT_EQ(ctx->diagrams.DiagramColors[2], "0");
    // First run: the preset is written, the Chord preset in "Full Color".
    EXPECT_TRUE(fs::exists(preset()));
    EXPECT_TRUE(w->optDiagramType[0]->isChecked());
    EXPECT_TRUE(w->Option1[4]->isChecked());
}

TEST_F(EditorWindow, DotsTakeTheSchemeColours)
{
    ctx->hooks.ChordImageAction(*ctx, ImageOpenEditor);
    fSglPicBox *w = editor();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Glimmet - Chord Diagram Bitmap Editor");
    // Full Color: root dots red (215), the added bass orange (1418480 is
    // red 240, green 164, blue 21), the 3rd and 5th blue.
    const QImage full = w->picture();
    // Counts are of the exact colour, so blended edge pixels do not count; each scheme colour must
    // fill more than 20.
    EXPECT_GT(count(full, qRgb(215, 0, 0)), 20);
    EXPECT_GT(count(full, qRgb(240, 164, 21)), 20);
    EXPECT_GT(count(full, qRgb(0, 0, 255)), 20);

    QTest::mouseClick(w->Option1[2], Qt::LeftButton); // Black & White
    const QImage bw = w->picture();
    EXPECT_EQ(count(bw, qRgb(215, 0, 0)), 0);
    EXPECT_EQ(count(bw, qRgb(0, 0, 255)), 0);
    EXPECT_TRUE(w->optDiagramType[2]->isChecked()); // the user's choice was stored
    DiagramParams stored;
    // The preset read back from disk now stores a root colour of 0.
    ASSERT_TRUE(LoadSettingsRecord(ctx->folders(), stored, DiagramPresetFile));
    EXPECT_EQ(stored.RootColor, "0");
}

TEST_F(EditorWindow, LeftyMirrorsTheDiagramForOneDrawingOnly)
{
    // E5: roots on the two low E strings' side only (strings 6 and 4).
    ChordDiagramRecord &r = ctx->CurrentChordRecord;
    r.ChordName = "E5";
    r.Voicing = ":60:52:42:3-1:2-1:1-1";
    r.IntervalsShown = ":1:5:1:X:X:X";
    ctx->hooks.ChordImageAction(*ctx, ImageOpenEditor);
    fSglPicBox *w = editor();
    ASSERT_NE(w, nullptr);
    const QImage right = w->picture();
    // Ticking the lefty box redraws the picture mirrored.
    QTest::mouseClick(w->checks.at(EdCtl::chkLefty), Qt::LeftButton);
    EXPECT_TRUE(w->model().ticked(EdCtl::chkLefty));
    const QImage left = w->picture();
    EXPECT_NE(left, right);
    // The shared left-handed flag stays false; the box changes only this editor's drawing.
    EXPECT_FALSE(ctx->diagrams.LeftHandedDiagram);
    // The roots lie left of the middle, and right of it when mirrored.
    auto redCentreX = [](const QImage &img) {
        long sum = 0, n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == 0xD70000) {
                    sum += x;
                    ++n;
                }
        return n ? static_cast<double>(sum) / n / img.width() : -1.0;
    };
    // Both pictures are converted so pixel() reads their RGB values alike.
    const QImage r32 = right.convertToFormat(QImage::Format_RGB32), l32 = left.convertToFormat(QImage::Format_RGB32);
    EXPECT_LT(redCentreX(r32), 0.5);
    EXPECT_GT(redCentreX(l32), 0.5);
}

TEST_F(EditorWindow, BoxClickedStoresCodeSetBoxDoesNot)
{
    ctx->hooks.ChordImageAction(*ctx, ImageOpenEditor);
    fSglPicBox *w = editor();
    ASSERT_NE(w, nullptr);
    // Removed so the next click shows whether it writes the preset.
    fs::remove(preset());
    // Choosing "Setup" is drawn, not stored.
    QTest::mouseClick(w->optDiagramType[1], Qt::LeftButton);
    EXPECT_FALSE(fs::exists(preset()));
    // The Setup preset draws the tuning name and not the chord name.
    EXPECT_FALSE(w->checks.at(EdCtl::chkChordName)->isChecked());
    EXPECT_TRUE(w->checks.at(EdCtl::chkTuningName)->isChecked());
    // A user click on a check box writes the preset and switches the type to Custom, index 2.
    QTest::mouseClick(w->checks.at(EdCtl::chkIntervals), Qt::LeftButton);
    EXPECT_TRUE(fs::exists(preset()));
    EXPECT_TRUE(w->optDiagramType[2]->isChecked());
    EXPECT_EQ(w->model().params.ShowIntervals, kTrue);
}

TEST_F(EditorWindow, PreviewIsOneScreenInchAndZoomTellsItsSize)
{
    ctx->hooks.ChordImageAction(*ctx, ImageOpenEditor);
    fSglPicBox *w = editor();
    ASSERT_NE(w, nullptr);
    // At 100 % the preview is 96 pixels tall, the inch the thumbnail code gives at 96 dpi.
    EXPECT_EQ(w->previewPicture().height(), 96);
    // The preview comes from a thumbnail file written under the user folder's tmp.
    EXPECT_TRUE(fs::exists(folders.user() / "tmp" / "tn_2.bmp"));
    UpDown *zoom = w->spinners.at(EdCtl::udPreview);
    QToolButton *down = nullptr;
    // The spinner's down arrow is found among its child tool buttons, so the clicks take the same
    // path as a user's.
    for (QToolButton *b : zoom->findChildren<QToolButton *>())
        if (b->arrowType() == Qt::DownArrow)
            down = b;
    ASSERT_NE(down, nullptr);
    for (int i = 0; i < 50; ++i)
        down->click(); // a user's steps: 100 down to 50
    // Fifty clicks take 100 to 50, one step per click.
    EXPECT_EQ(zoom->value(), 50);
    // At 50 % the height is 96 × 0.5 = 48, and the caption gives the inch as 0.5" and 0.5 × 25.4 =
    // 12.7 mm.
    EXPECT_EQ(w->previewPicture().height(), 48);
    EXPECT_EQ(w->fraPreview->title().toStdString(), "Preview: 0.5\" (12.7mm) ");
    EXPECT_EQ(w->txtPreview->text(), "50%");
    // The zoomed preview writes another thumbnail file.
    EXPECT_TRUE(fs::exists(folders.user() / "tmp" / "tn_3.bmp"));
}

TEST_F(EditorWindow, SaveButtonWritesTheChordUnderItsName)
{
    QTemporaryDir out;
    std::vector<dialogs::FileDialogRequest> asked;
    // The handler records the request and answers PNG, filter 3, in a temporary folder under the
    // offered name.
    dialogs::setFileDialogHandler([&](const dialogs::FileDialogRequest &r) -> std::optional<dialogs::FileDialogAnswer> {
        asked.push_back(r);
        return dialogs::FileDialogAnswer(fs::path(out.path().toStdString()) / r.fileName, 3);
    });
    ctx->hooks.ChordImageAction(*ctx, ImageSaveFiles);
    ASSERT_EQ(asked.size(), 1u);
    // The slash of "C/E" appears as "_slash_", and the frets follow after an underscore.
    EXPECT_EQ(asked[0].fileName, "C_slash_E_0 3 2 0 1 0");
    const fs::path dir(out.path().toStdString());
    EXPECT_TRUE(fs::exists(dir / "C_slash_E_0 3 2 0 1 0.png"));
    EXPECT_TRUE(fs::exists(dir / "C_slash_E_0 3 2 0 1 0_HiRes300.png"));
    EXPECT_TRUE(fs::exists(dir / "LastChord.png"));
    const QImage saved(QString::fromStdString((dir / "LastChord.png").string()));
    // The companion LastChord.png holds the editor's current picture.
    EXPECT_EQ(saved.size(), editor()->picture().size());
    ASSERT_FALSE(boxes.empty());
    // The last box the fixture recorded is the result, starting with "Saved: ".
    EXPECT_EQ(boxes.back().text.rfind("Saved: ", 0), 0u);
}

TEST_F(EditorWindow, LabelsAndFormIdComeFromTheChordAndStayWithIt)
{
    // Set on the current chord before the editor opens, so the editor reads them from its copy.
    ctx->CurrentChordRecord.UserLabel1 = "Verse";
    ctx->CurrentChordRecord.VoicingNumber = 7;
    ctx->hooks.ChordImageAction(*ctx, ImageOpenEditor);
    fSglPicBox *w = editor();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtUser[0]->text(), "Verse");
    EXPECT_TRUE(w->checks.at(EdCtl::chkUser1)->isChecked());
    EXPECT_EQ(w->txtFormID->text(), "7");
    // Height with the label drawn, to compare once it is unticked.
    const int withLabel = w->picture().height();
    QTest::mouseClick(w->checks.at(EdCtl::chkUser1), Qt::LeftButton);
    // Unticking drops the label from the picture but keeps its text in the box and in the record.
    EXPECT_LT(w->picture().height(), withLabel);
    EXPECT_EQ(w->txtUser[0]->text(), "Verse");
    EXPECT_EQ(ctx->ImageChordRecord.UserLabel1.trimmed(), "Verse");
    w->txtFormID->setFocus();
    w->txtFormID->selectAll();
    // Typing 99999 over the selected form ID stores 32767, the largest int16_t value.
    QTest::keyClicks(w->txtFormID, "99999");
    EXPECT_EQ(ctx->ImageChordRecord.VoicingNumber, 32767);
}

// A label typed with accents is the program's Latin-1 text in the chord,
// shows as typed in its box, and the saved files and the message keep the
// chord's accented name.
TEST_F(EditorWindow, AccentedLabelsAndNamesKeepTheirLetters)
{
    // The chord name is given as Latin-1 bytes.
    ctx->CurrentChordRecord.ChordName = "Gmaj Caf\xE9";
    ctx->hooks.ChordImageAction(*ctx, ImageOpenEditor);
    fSglPicBox *w = editor();
    ASSERT_NE(w, nullptr);
    const QString typed = QString::fromUtf8("Verse Caf\xC3\xA9");
    w->txtUser[0]->setText(typed);
    // setText does not emit textEdited, which Qt sends only for user edits, so it is emitted by
    // hand to reach the editor's handler.
    emit w->txtUser[0]->textEdited(typed);
    // The record holds the typed text converted to Latin-1.
    EXPECT_EQ(ctx->ImageChordRecord.UserLabel1.trimmed(), "Verse Caf\xE9");
    EXPECT_EQ(w->txtUser[0]->text(), typed);

    QTemporaryDir out;
    std::string asked;
    dialogs::setFileDialogHandler([&](const dialogs::FileDialogRequest &r) -> std::optional<dialogs::FileDialogAnswer> {
        asked = r.fileName;
        // The dialog shows the offered name and answers in the file system's spelling.
        const std::string spelled = QString::fromLatin1(r.fileName).toStdString();
        return dialogs::FileDialogAnswer(fs::path(out.path().toStdString()) / spelled, 3);
    });
    // The toolbar click with key "SBM" runs the save.
    w->Toolbar1_ButtonClick("SBM");
    ASSERT_EQ(asked.rfind("Gmaj Caf\xE9", 0), 0u) << asked;
    const fs::path dir(out.path().toStdString());
    EXPECT_TRUE(fs::exists(dir / (QString::fromLatin1(asked).toStdString() + ".png")));
    ASSERT_FALSE(boxes.empty());
    // The message names the file in the offered Latin-1 spelling, with no 0xC3 byte of the UTF-8
    // spelling.
    EXPECT_NE(boxes.back().text.find("/" + asked + ".png"), std::string::npos) << boxes.back().text;
    EXPECT_EQ(boxes.back().text.find('\xC3'), std::string::npos) << boxes.back().text;
    EXPECT_EQ(ctx->ImageChordRecord.UserLabel1.trimmed(), "Verse Caf\xE9");
}

} // namespace
} // namespace qx

namespace qx {
namespace {

// Every diagram type and colour scheme, right- and left-handed, with labels:
// each choice changes the picture. With QX_SHOT_DIR set the window is also
// saved there as it looks (run under a real display to look at it).
TEST_F(EditorWindow, EachTypeSchemeAndHandednessChangesThePicture)
{
    ctx->CurrentChordRecord.UserLabel1 = "Verse 1";
    ctx->CurrentChordRecord.UserLabel2 = "Capo off";
    ctx->hooks.ChordImageAction(*ctx, ImageOpenEditor);
    fSglPicBox *w = editor();
    ASSERT_NE(w, nullptr);
    // Empty unless QX_SHOT_DIR is set, and then shoot does nothing.
    const QString shots = qEnvironmentVariable("QX_SHOT_DIR");
    // Saves the whole window and the picture alone under the given name; processEvents first lets
    // pending events run so the window is painted.
    auto shoot = [&](const QString &name) {
        if (shots.isEmpty())
            return;
        QDir().mkpath(shots);
        QApplication::processEvents();
        w->grab().save(shots + "/" + name + ".png");
        w->picture().save(shots + "/" + name + "_picture.png");
    };
    std::vector<QImage> seen;
    // True when the picture differs from every one seen before; each picture is kept either way.
    auto isNew = [&](const QImage &img) {
        const bool fresh = std::find(seen.begin(), seen.end(), img) == seen.end();
        seen.push_back(img);
        return fresh;
    };
    // Names of the three diagram types, in optDiagramType order.
    const char *types[] = {"chord", "setup", "custom"};
    for (int t = 0; t < 3; ++t) {
        QTest::mouseClick(w->optDiagramType[static_cast<size_t>(t)], Qt::LeftButton);
        EXPECT_TRUE(isNew(w->picture())) << types[t];
        shoot(QString("editor_%1").arg(types[t]));
    }
    // After these clicks user label 1 must be ticked, so the scheme pictures below carry labels.
    QTest::mouseClick(w->checks.at(EdCtl::chkIntervals), Qt::LeftButton);
    QTest::mouseClick(w->checks.at(EdCtl::chkNotes), Qt::LeftButton);
    QTest::mouseClick(w->checks.at(EdCtl::chkUser1), Qt::LeftButton);
    QTest::mouseClick(w->checks.at(EdCtl::chkUser2), Qt::LeftButton);
    EXPECT_TRUE(w->checks.at(EdCtl::chkUser1)->isChecked());
    // The schemes are visited out of order, and each must differ from all earlier pictures, not
    // only its neighbour.
    for (int scheme : {2, 0, 3, 1, 4}) {
        QTest::mouseClick(w->Option1[static_cast<size_t>(scheme)], Qt::LeftButton);
        EXPECT_TRUE(isNew(w->picture())) << scheme;
        shoot(QString("editor_scheme%1").arg(scheme));
    }
    QTest::mouseClick(w->checks.at(EdCtl::chkLefty), Qt::LeftButton);
    EXPECT_TRUE(isNew(w->picture()));
    shoot("editor_lefty_labels");
    if (!shots.isEmpty()) {
        // The exported files of this last picture, one per type.
        for (int filter = 1; filter <= 4; ++filter) {
            // filter is captured by reference and the handler runs inside the same pass's toolbar
            // click, so it answers that pass's filter; all four saves use the name "exported".
            dialogs::setFileDialogHandler([&](const dialogs::FileDialogRequest &) {
                return std::optional<dialogs::FileDialogAnswer>(
                    dialogs::FileDialogAnswer(fs::path(shots.toStdString()) / "exported", filter));
            });
            w->Toolbar1_ButtonClick("SBM");
        }
    }
}

TEST_F(EditorWindow, HiddenThumbnailButtonsAndWritersWork)
{
    ctx->hooks.ChordImageAction(*ctx, ImageOpenEditor);
    fSglPicBox *w = editor();
    ASSERT_NE(w, nullptr);
    // The thumbnail save button and its spinner exist but are hidden, the button disabled; their
    // handlers are called directly.
    EXPECT_FALSE(w->cmdSaveThumbnail->isVisible());
    EXPECT_FALSE(w->cmdSaveThumbnail->isEnabled());
    EXPECT_FALSE(w->spinners.at(EdCtl::UpDown13)->isVisible());
    w->cmdThumbnail2Clipboard_Click();
    // Copying the thumbnail puts a picture of the preview's size on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), w->previewPicture().size());

    QTemporaryDir out;
    const fs::path dir(out.path().toStdString());
    std::string offered;
    dialogs::setFileDialogHandler([&](const dialogs::FileDialogRequest &r) -> std::optional<dialogs::FileDialogAnswer> {
        offered = r.fileName;
        // Filter 1 writes the thumbnail as BMP, with LastThumbnail.bmp as its companion.
        return dialogs::FileDialogAnswer(dir / "thumb", 1);
    });
    w->cmdSaveThumbnail_Click();
    // The thumbnail's offered name is the chord's file name plus " - small".
    EXPECT_EQ(offered, "C_slash_E_0 3 2 0 1 0 - small");
    EXPECT_EQ(QImage(QString::fromStdString((dir / "LastThumbnail.bmp").string())).size(), w->previewPicture().size());

    // The editor's own writers take the path as a string and write the full picture.
    ASSERT_TRUE(w->SaveJPEG((dir / "d.jpg").string()));
    ASSERT_TRUE(w->SaveTIF((dir / "d.tif").string(), 0));
    EXPECT_EQ(QImage(QString::fromStdString((dir / "d.jpg").string())).size(), w->picture().size());
    EXPECT_EQ(QImage(QString::fromStdString((dir / "d.tif").string())).size(), w->picture().size());
}

} // namespace
} // namespace qx

namespace qx {
namespace {

// Where a chord name may wrap: at a blank, a parenthesis or a slash.
bool breakChar(char c)
{
    return c == ' ' || c == '(' || c == ')' || c == '/';
}

// True when the lines are the name cut only where a name may break.
bool wrapsOnlyAtBreaks(const std::string &name, const std::vector<std::string> &lines)
{
    // at walks through the name; lines[0] is not compared, and each later line must follow in the
    // name after any blanks.
    size_t at = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        while (at < name.size() && name[at] == ' ')
            ++at;
        if (name.compare(at, line.size(), line) != 0)
            return false;
        at += line.size();
        const bool last = i + 1 == lines.size();
        // A line other than the last must end beside a break character, before or after the cut;
        // "C#m7" then "b5" fails, the cut lying between '7' and 'b'.
        if (!last && at < name.size() && !breakChar(name[at]) && !breakChar(name[at - 1]))
            return false;
    }
    // Also true when there are fewer than two lines.
    return true;
}

TEST_F(EditorWindow, ExportedNameStepsDownRatherThanBreakInsideAWord)
{
    ctx->hooks.ChordImageAction(*ctx, ImageOpenEditor);
    fSglPicBox *w = editor();
    ASSERT_NE(w, nullptr);
    const char *types[] = {"chord", "setup", "custom"};
    int named = 0;
    for (int t = 0; t < 3; ++t) {
        QTest::mouseClick(w->optDiagramType[static_cast<size_t>(t)], Qt::LeftButton);
        for (const char *name : {"Fmaj7", "Cmaj", "C#m7b5", "Bbmaj13", "Gsus4", "C"}) {
            SCOPED_TRACE(std::string(types[t]) + " " + name);
            // The name is set in the editor's record and redrawn, so drawnNameFontSize reports the
            // size chosen for it.
            ctx->ImageChordRecord.ChordName = name;
            w->DrawChord2();
            const DiagramParams &p = w->model().params;
            if (p.ShowChordName == 0)
                continue; // this preset draws no name
            ++named;
            // The size the drawing settled on, never above the preset's size.
            const int16_t drawn = w->drawnNameFontSize();
            ASSERT_GT(drawn, 0);
            EXPECT_LE(drawn, p.ChordNameFontSize);
            QImage img = w->picture();
            // The label is laid out again on a bold painter over a copy of the picture, with the
            // drawing's input at the drawn font size.
            PainterSurface s(&img);
            s.setFontBold(true);
            DiagramEnv env(ctx->foundation, ctx->diagrams, ctx->chord.Formulas);
            ChordLabelInput in = LabelInputOf(p);
            in.ChordName = name;
            in.Intervals = ctx->ImageChordRecord.IntervalsShown.trimmed();
            // The name's width is five string spacings.
            in.GridWidth = 5 * w->model().stringSpacing;
            in.FontSize = drawn;
            const ChordLabel label = SurfaceLabelText(env.naming(), s, in);
            std::string shown;
            for (const std::string &l : label.Lines)
                shown += l + "|";
            EXPECT_TRUE(wrapsOnlyAtBreaks(name, label.Lines)) << shown << " at " << drawn;
            // Nothing shrinks that already fits.
            if (drawn < p.ChordNameFontSize) {
                in.FontSize = p.ChordNameFontSize;
                EXPECT_FALSE(wrapsOnlyAtBreaks(name, SurfaceLabelText(env.naming(), s, in).Lines));
            }
        }
    }
    // At least one preset must draw a name, or the loop checked nothing.
    EXPECT_GT(named, 0);
}

TEST_F(EditorWindow, SizeCaptionNamesThePictureWritten)
{
    ctx->hooks.ChordImageAction(*ctx, ImageOpenEditor);
    fSglPicBox *w = editor();
    ASSERT_NE(w, nullptr);
    for (int step = 0; step < 2; ++step) {
        const QImage pic = w->picture();
        ASSERT_FALSE(pic.isNull());
        // The caption reads width " x " height of the picture last drawn.
        EXPECT_EQ(w->lblChordSize->text(), QStringLiteral("%1 x %2").arg(pic.width()).arg(pic.height()));
        // A bigger spacing makes a bigger picture, and the caption follows.
        w->model().fretSpacing += 200;
        w->model().stringSpacing += 200;
        w->DrawChord2();
    }
}

} // namespace
} // namespace qx
