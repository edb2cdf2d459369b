// The image editor's logic without its window: the commit rule per control,
// presets, colour schemes, the first run, labels and the form ID.
#include "imaging/editormodel.h"
#include "platform/folders.h"
#include "tests/common/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qx {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folders, a chord record and a model over both. The member order
// below matters: folders is built from tf and model from folders and image, so reordering them
// would hand the model uninitialised members.
class EditorModel : public ::testing::Test {
protected:
    // The preset file that presetWritten() looks for, loaded() deletes and stored() reads back
    // through DiagramPresetFile.
    fs::path preset() const { return tf.user() / "bmdp.dps"; }
    bool presetWritten() const { return fs::exists(preset()); }
    // On a missing or unreadable file the EXPECT records a failure but p is still returned, as
    // LoadSettingsRecord left it.
    DiagramParams stored() const
    {
        DiagramParams p;
        EXPECT_TRUE(LoadSettingsRecord(folders, p, DiagramPresetFile));
        return p;
    }
    // A model loaded over whatever preset there is, the file then removed so
    // that each change shows whether it wrote one.
    ImageEditorModel &loaded(bool capo = false, bool weights = false)
    {
        // The hook is set before initForm so that the load's own drawing is counted too.
        model.hooks.redraw = [this] { ++redraws; };
        model.initForm(capo, weights);
        // A first load writes a preset (see the first-run test), so it is deleted here; after
        // that, only a later change can make presetWritten() true.
        fs::remove(preset());
        return model;
    }

    test::TempFolders tf;
    Folders folders = tf.folders();
    ChordDiagramRecord image;
    ImageEditorModel model{folders, image};
    int redraws = 0;
};

TEST_F(EditorModel, FirstRunDrawsDefaultsWithTheChordPresetInFullColorAndStoresThem)
{
    // The same first-run results are expected with no preset at all and with a file that cannot be
    // read as one.
    for (bool damaged : {false, true}) {
        SCOPED_TRACE(damaged);
        if (damaged)
            std::ofstream(preset()) << "not a preset";
        ChordDiagramRecord r;
        ImageEditorModel m(folders, r);
        int draws = 0;
        m.hooks.redraw = [&] { ++draws; };
        m.initForm(false, false);
        // The load sets many controls, yet the hook must fire only once.
        EXPECT_EQ(draws, 1); // one drawing for the whole load
        EXPECT_EQ(m.diagramType(), TypeChord);
        EXPECT_EQ(m.scheme(), ColorScheme::FullColor);
        // These are the same three strings the scheme test later finds stored as root, tone and
        // bass colour.
        EXPECT_EQ(m.workingColors, (std::array<std::string, 3>{"215", "16711680", "1418480"}));
        EXPECT_EQ(m.params.ChordNameFontSize, 36);
        EXPECT_EQ(m.params.NutLineWeight, 6);
        EXPECT_EQ(m.params.ShowChordName, kTrue);
        EXPECT_EQ(m.params.ShowFretPosition, kTrue);
        EXPECT_EQ(m.params.ShowDots, kTrue);
        EXPECT_EQ(m.params.ShowTuningName, kFalse);
        // UpDown2 and UpDown4 drive Height and Width, as the size-button test shows.
        EXPECT_EQ(m.value(EdCtl::UpDown2), 360);
        EXPECT_EQ(m.value(EdCtl::UpDown4), 300);
        ASSERT_TRUE(presetWritten());
        const DiagramParams p = stored();
        EXPECT_EQ(p.ShowChordName, kTrue);
        EXPECT_EQ(p.BassColor, "1418480");
        // Deleted again so that the damaged pass and later tests start from the state each
        // expects.
        fs::remove(preset());
    }
}

TEST_F(EditorModel, UserChangesStoreAndSelectCustomCodeChangesOnlyDraw)
{
    for (const EditorControlInfo &c : editorControls()) {
        // UpDown13 is left out of the sweep.
        if (c.id == EdCtl::UpDown13)
            continue; // hidden, nothing shows it
        SCOPED_TRACE(c.name);
        ImageEditorModel &m = loaded();
        m.selectDiagramType(TypeChord);
        EXPECT_FALSE(presetWritten()) << "choosing Chord stores nothing";
        const int before = m.value(c.id);
        // A spinner moves one step up unless that passes its max, and then one step down. For
        // example, before 995 with step 10 and max 1000 gives 985. A switch flips, so 0 becomes 1
        // and 1 becomes 0.
        const int next = c.spinner ? (before + c.step <= c.max ? before + c.step : before - c.step) : 1 - before;

        // The code change comes first so that the user change back to before is a real change. It
        // also means the value stored is before, which the reload below compares against.
        m.change(c.id, next, ChangeBy::Code);
        EXPECT_EQ(m.value(c.id), next);
        EXPECT_FALSE(presetWritten());
        EXPECT_EQ(m.diagramType(), TypeChord);

        m.change(c.id, before, ChangeBy::User);
        EXPECT_TRUE(presetWritten());
        EXPECT_EQ(m.diagramType(), TypeCustom);
        // The whole parameter record is written, not just the field of the control that changed.
        EXPECT_EQ(stored(), m.params);

        // Loaded back into a fresh editor, the control shows what was stored
        // (capo and string weights follow the chord instead).
        if (c.id != EdCtl::chkCapo && c.id != EdCtl::chkShowStrLineWt) {
            ChordDiagramRecord r;
            ImageEditorModel again(folders, r);
            again.initForm(false, false);
            EXPECT_EQ(again.value(c.id), before);
            EXPECT_EQ(again.diagramType(), TypeCustom);
        }
        fs::remove(preset());
    }
}

TEST_F(EditorModel, FieldsFollowTheirControls)
{
    ImageEditorModel &m = loaded();
    m.change(EdCtl::UpDown6, 5, ChangeBy::User);
    EXPECT_EQ(m.params.LineWeight, 5);
    // From 1: 1 / 2 + 1.5 = 2.
    EXPECT_EQ(m.params.OpenMarkLineWeight, 4); // Int(5 / 2 + 1.5)
    m.change(EdCtl::UpDown6, 1, ChangeBy::User);
    EXPECT_EQ(m.params.OpenMarkLineWeight, 2);
    // 1040 is held to 1000, and the fret spacing follows the height.
    m.change(EdCtl::UpDown2, 1000 + 40, ChangeBy::User); // held to the range
    EXPECT_EQ(m.params.Height, 1000);
    EXPECT_EQ(m.fretSpacing, 1000);
    m.change(EdCtl::UpDown11, 40, ChangeBy::User);
    EXPECT_EQ(m.params.LeftMargin, 40);
    m.change(EdCtl::chkLefty, 1, ChangeBy::User);
    EXPECT_EQ(m.params.LeftHanded, kTrue);
    m.change(EdCtl::chkAnnoLbls, 0, ChangeBy::User);
    EXPECT_EQ(m.params.ShowCaptions, kFalse);
    EXPECT_EQ(stored().ShowCaptions, kFalse);
}

// One grow step takes both spacings from 360/300 to 380/320.
TEST_F(EditorModel, SizeButtonsStepBothSpacingsWithinTheRange)
{
    ImageEditorModel &m = loaded();
    m.stepSize(true, ChangeBy::User);
    EXPECT_EQ(m.value(EdCtl::UpDown2), 380);
    EXPECT_EQ(m.value(EdCtl::UpDown4), 320);
    EXPECT_EQ(stored().Height, 380);
    EXPECT_EQ(stored().Width, 320); // both spacings reach the file

    // With the height near the top of its range, a grow step changes neither spacing, even though
    // the width still has room.
    m.change(EdCtl::UpDown2, 980, ChangeBy::Code);
    m.stepSize(true, ChangeBy::User);
    EXPECT_EQ(m.value(EdCtl::UpDown2), 980);
    EXPECT_EQ(m.value(EdCtl::UpDown4), 320);
    // Shrinking from a width of 120 likewise leaves both spacings as they were.
    m.change(EdCtl::UpDown4, 120, ChangeBy::Code);
    m.stepSize(false, ChangeBy::User);
    EXPECT_EQ(m.value(EdCtl::UpDown2), 980);
    EXPECT_EQ(m.value(EdCtl::UpDown4), 120);
}

TEST_F(EditorModel, SchemesByUserAreStoredByCodeOnlyDrawn)
{
    ImageEditorModel &m = loaded();
    m.selectDiagramType(TypeChord);
    // A scheme chosen by code changes only the working colours used for drawing.
    m.selectScheme(ColorScheme::OneColor, ChangeBy::Code);
    EXPECT_EQ(m.workingColors, (std::array<std::string, 3>{"215", "215", "215"}));
    EXPECT_FALSE(presetWritten());
    EXPECT_EQ(m.params.ToneColor, "16711680"); // the record keeps its colours

    // Chosen by the user, the scheme also writes its colours to the file and turns the type to
    // Custom.
    m.selectScheme(ColorScheme::FullColor, ChangeBy::User);
    EXPECT_EQ(m.diagramType(), TypeCustom);
    const DiagramParams p = stored();
    EXPECT_EQ(p.RootColor, "215");
    EXPECT_EQ(p.ToneColor, "16711680");
    EXPECT_EQ(p.BassColor, "1418480");
}

// Each row gives root, tone and bass colour strings and the option they select.
TEST(SchemeDetection, ColoursSelectTheirOption)
{
    struct Case {
        const char *root, *tone, *bass;
        ColorScheme expected;
    } cases[] = {
        {"215", "16711680", "1418480", ColorScheme::FullColor},
        {"215", "16711680", "16711680", ColorScheme::TwoColors},
        {"215", "215", "215", ColorScheme::OneColor},
        {"0", "0", "0", ColorScheme::BlackAndWhite},
        {"215", "0", "0", ColorScheme::ColorRootOnly},
        {"0", "0", "1418480", ColorScheme::FullColor}, // the bass colour decides first
    };
    for (const Case &c : cases)
        EXPECT_EQ(schemeOfColors(c.root, c.tone, c.bass), c.expected) << c.root << " " << c.tone << " " << c.bass;
}

TEST_F(EditorModel, PresetsSetTheirSwitchesStoreNothingAndKeepLabelTexts)
{
    image.UserLabel1 = "Verse";
    image.UserLabel2 = "Bar 3";
    ImageEditorModel &m = loaded();
    EXPECT_TRUE(m.ticked(EdCtl::chkUser1));
    EXPECT_TRUE(m.ticked(EdCtl::chkUser2));
    // Nut and line weight are set before the preset so the test can show Setup leaves them at 9
    // and 4, while Chord resets them to 6 and 1.
    m.change(EdCtl::UpDown5, 9, ChangeBy::Code);
    m.change(EdCtl::UpDown6, 4, ChangeBy::Code);

    m.selectDiagramType(TypeSetup);
    const DiagramParams &p = m.params;
    for (int16_t v : {p.ShowChordName, p.ShowFretPosition, p.ShowIntervals, p.ShowNotes, p.ShowAsciiTab, p.ShowDots,
                      p.ShowFormId, p.ShowUserLabel1, p.ShowUserLabel2})
        EXPECT_EQ(v, kFalse);
    for (int16_t v : {p.ShowTuningName, p.ShowTuning, p.ShowRelTuning, p.ShowCapo, p.ShowCapoGraphic,
                      p.ShowCapoGraphicLabels, p.ShowInstrumentName})
        EXPECT_EQ(v, kTrue);
    EXPECT_EQ(p.NutLineWeight, 9); // Setup leaves the line weights
    EXPECT_EQ(p.LineWeight, 4);
    EXPECT_EQ(image.UserLabel1.trimmed(), "Verse");
    EXPECT_EQ(image.UserLabel2.trimmed(), "Bar 3");

    m.selectDiagramType(TypeChord);
    EXPECT_EQ(p.ShowChordName, kTrue);
    EXPECT_EQ(p.ShowFretPosition, kTrue);
    EXPECT_EQ(p.ShowDots, kTrue);
    EXPECT_EQ(p.ShowTuningName, kFalse);
    EXPECT_EQ(p.NutLineWeight, 6);
    EXPECT_EQ(p.LineWeight, 1);
    EXPECT_EQ(m.value(EdCtl::UpDown5), 6);
    EXPECT_EQ(image.UserLabel1.trimmed(), "Verse");
    // Neither preset writes the file.
    EXPECT_FALSE(presetWritten());
}

TEST_F(EditorModel, CustomBringsTheStoredLayoutBackOrLeavesAllWhenUnreadable)
{
    ImageEditorModel &m = loaded();
    // These user changes store a layout with intervals shown and UpDown1 at 40. Chord then hides
    // the intervals, and Custom must read them back from the file.
    m.change(EdCtl::chkIntervals, 1, ChangeBy::User);
    m.change(EdCtl::UpDown1, 40, ChangeBy::User);
    m.selectDiagramType(TypeChord);
    EXPECT_EQ(m.params.ShowIntervals, kFalse);
    m.selectDiagramType(TypeCustom);
    EXPECT_EQ(m.params.ShowIntervals, kTrue);
    EXPECT_EQ(m.value(EdCtl::chkIntervals), 1);
    EXPECT_EQ(m.value(EdCtl::UpDown1), 40);

    // An unreadable preset: record and controls stay as they were.
    m.selectDiagramType(TypeSetup);
    const DiagramParams before = m.params;
    std::ofstream(preset(), std::ios::trunc) << "x";
    m.selectDiagramType(TypeCustom);
    EXPECT_EQ(m.params, before);
    // Still Setup's value: nothing from the unreadable file was applied, yet the type still reads
    // Custom.
    EXPECT_EQ(m.value(EdCtl::chkChordName), 0);
    EXPECT_EQ(m.diagramType(), TypeCustom);
}

TEST_F(EditorModel, LoadOverridesForCapoAndStringWeightsStay)
{
    DiagramParams p = DiagramParams::editorDefaults();
    p.ShowCapo = kFalse;
    p.ShowStringLineWeights = kFalse;
    ASSERT_TRUE(SaveSettingsRecord(folders, p, DiagramPresetFile));
    // The arguments switch capo and string weights on, though the file holds them off, and a later
    // Custom reload keeps them on.
    model.initForm(true, true);
    EXPECT_TRUE(model.ticked(EdCtl::chkCapo));
    EXPECT_EQ(model.params.ShowCapo, kTrue);
    EXPECT_TRUE(model.strLineWtVisible);
    EXPECT_EQ(model.params.ShowStringLineWeights, kTrue);
    model.selectDiagramType(TypeChord);
    model.selectDiagramType(TypeCustom); // reads the file holding them off
    EXPECT_EQ(model.params.ShowCapo, kTrue);
    EXPECT_EQ(model.params.ShowStringLineWeights, kTrue);

    p.ShowCapo = kTrue;
    ASSERT_TRUE(SaveSettingsRecord(folders, p, DiagramPresetFile));
    // The reverse case: the file holds capo on, but arguments of false leave it unticked and the
    // weights hidden.
    ChordDiagramRecord r;
    ImageEditorModel noCapo(folders, r);
    noCapo.initForm(false, false);
    EXPECT_FALSE(noCapo.ticked(EdCtl::chkCapo));
    EXPECT_FALSE(noCapo.strLineWtVisible);
}

TEST_F(EditorModel, StoredZerosAndZoomOutOfRangeLoadAsDefaults)
{
    for (int zoom : {0, 19, 20, 110, 111}) {
        DiagramParams p = DiagramParams::editorDefaults();
        p.PreviewPercent = static_cast<int16_t>(zoom);
        p.FretPositionFontSize = 0;
        p.TuningFontSize = 0;
        p.FormIdFontSize = 0;
        p.CapoLabelFontSize = 0;
        p.UserLabel2FontSize = 0;
        ASSERT_TRUE(SaveSettingsRecord(folders, p, DiagramPresetFile));
        ChordDiagramRecord r;
        ImageEditorModel m(folders, r);
        m.initForm(false, false);
        // Only 20 to 110 are accepted as zoom; 0, 19 and 111 load as 100.
        EXPECT_EQ(m.value(EdCtl::udPreview), zoom == 20 || zoom == 110 ? zoom : 100) << zoom;
        // Each font size stored as zero loads as its default.
        EXPECT_EQ(m.value(EdCtl::UpDown3), 32);
        EXPECT_EQ(m.value(EdCtl::UpDown7), 18);
        EXPECT_EQ(m.value(EdCtl::UpDown8), 14);
        EXPECT_EQ(m.value(EdCtl::UpDown14), 12);
        EXPECT_EQ(m.value(EdCtl::udUser2), 18);
    }
}

TEST_F(EditorModel, LabelsAreChordTextsHiddenNotErased)
{
    image.UserLabel1 = "Intro";
    ImageEditorModel &m = loaded();
    // Label 1 starts ticked because the record holds text for it; label 2, with no text, starts
    // unticked.
    EXPECT_TRUE(m.ticked(EdCtl::chkUser1));
    EXPECT_FALSE(m.ticked(EdCtl::chkUser2));
    m.change(EdCtl::chkUser1, 0, ChangeBy::User);
    EXPECT_EQ(m.params.ShowUserLabel1, kFalse);
    EXPECT_EQ(image.UserLabel1.trimmed(), "Intro");
    EXPECT_EQ(m.userText[0], "Intro");

    const std::string sixty(60, 'a');
    // Leading blanks are dropped before the 50-character cut: cutting first would keep two blanks
    // and only 48 letters.
    m.setUserText(2, "  " + sixty);
    EXPECT_EQ(image.UserLabel2.trimmed(), std::string(50, 'a'));
    fs::remove(preset());
    m.setUserText(1, "Chorus");
    m.setFormIdText("12");
    // Label and form ID texts go to the chord record only, never to the preset.
    EXPECT_FALSE(presetWritten()); // texts belong to the chord
    EXPECT_EQ(image.UserLabel1.trimmed(), "Chorus");
}

TEST_F(EditorModel, FormIdIsTheTextsNumberHeldTo16Bits)
{
    struct Case {
        const char *text;
        int16_t expected;
    } cases[] = {{"2.5", 2},   {"3.5", 4},       {"7 x", 7},       {"abc", 0},         {"", 0},
                 {" 12 ", 12}, {"32767", 32767}, {"40000", 32767}, {"-40000", -32768}, {"1e9", 32767}};
    for (const Case &c : cases)
        EXPECT_EQ(formIdOfText(c.text), c.expected) << c.text;

    ImageEditorModel &m = loaded();
    // With the form ID switched off, a new text still sets VoicingNumber but causes no drawing.
    m.change(EdCtl::chkChordForm, 0, ChangeBy::Code);
    const int before = redraws;
    m.setFormIdText("12");
    EXPECT_EQ(image.VoicingNumber, 12);
    EXPECT_EQ(redraws, before); // not shown, not drawn
    // Once the form ID is switched on, 70000 is held to 32767 and the diagram is redrawn.
    m.change(EdCtl::chkChordForm, 1, ChangeBy::User);
    m.setFormIdText("70000");
    EXPECT_EQ(image.VoicingNumber, 32767);
    EXPECT_GT(redraws, before);
}

TEST(PreviewCaption, HeightInInchesAndMillimetres)
{
    // The first argument is pixel height and the second dots per inch: 96 at 96 is one inch,
    // 25.4mm, and 24 at 120 is 0.2", 5.08mm. Inches get one decimal, millimetres up to two, and
    // the trailing space is kept.
    EXPECT_EQ(previewCaption(96, 96), "Preview: 1\" (25.4mm) ");
    EXPECT_EQ(previewCaption(48, 96), "Preview: 0.5\" (12.7mm) ");
    EXPECT_EQ(previewCaption(24, 120), "Preview: 0.2\" (5.08mm) ");
    EXPECT_EQ(previewCaption(106, 96, ','), "Preview: 1,1\" (28,05mm) "); // 1.104 and 28.045...
}

TEST(FlagToCheckValue, StoredSwitchesAsBoxes)
{
    // Zero gives 0 and both -1 and 1 give 1; any other value, such as 5, gives 2.
    EXPECT_EQ(flagToCheckValue(0), 0);
    EXPECT_EQ(flagToCheckValue(-1), 1);
    EXPECT_EQ(flagToCheckValue(1), 1);
    EXPECT_EQ(flagToCheckValue(5), 2);
}

} // namespace
} // namespace qx
