// The diagram image action against a stand-in image editor.
#include "chord/diagramimage.h"
#include "rendertest.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qx {
namespace {

// Appends "name;" to calls for each editor call, so a test can check the whole call sequence.
// DrawChord2 reads the record shared with the action context. It paints a 20 x 10 image, green for
// G and blue otherwise, which tells later tests which chord was drawn last.
class FakeEditor : public DiagramImageEditor {
public:
    explicit FakeEditor(const ChordDiagramRecord *record) : source(record) {}
    void load() override { calls += "load;"; }
    void DrawChord2() override
    {
        calls += "draw:" + source->ChordName.trimmed() + ";";
        image = QImage(20, 10, QImage::Format_RGB32);
        image.fill(source->ChordName.trimmed() == "G" ? Qt::green : Qt::blue);
    }
    void show() override { calls += "show;"; }
    bool isMinimized() const override { return minimized; }
    void showNormal() override
    {
        calls += "normal;";
        // Clears the flag, so showNormal after a restore leaves the editor marked as not
        // minimised.
        minimized = false;
    }
    QImage picture() const override { return image; }

    const ChordDiagramRecord *source;
    std::string calls;
    bool minimized = false;
    QImage image;
};

// Builds a six-string record with only the name and voicing set.
ChordDiagramRecord chord(const std::string &name, const std::string &voicing)
{
    ChordDiagramRecord r;
    r.ChordName = name;
    r.Voicing = voicing;
    r.StringCount = 6;
    return r;
}

class ImageAction : public test::RenderFixture {
protected:
    // imageRecord is declared first, so editor and ctx hold a pointer to a member that is already
    // constructed. The action writes the chord into it and the editor reads from it.
    ChordDiagramRecord imageRecord;
    FakeEditor editor{&imageRecord};
    // The final empty member is the save hook, which the save test replaces before calling.
    ImageActionContext ctx{foundation, &imageRecord, &editor, {}};
};

TEST_F(ImageAction, BaseNameReplacesSlashes)
{
    // "/" becomes "_slash_". Then comes "_" and one entry per string from the voicing, X for the
    // muted string.
    EXPECT_EQ(DiagramImageBaseName(chord("Cmaj7/E", ":6-1:53:42:30:21:10")), "Cmaj7_slash_E_X 3 2 0 1 0");
}

TEST_F(ImageAction, OpenRestoresAMinimisedEditorWithTheNewChord)
{
    editor.minimized = true;
    ChordImageAction(ctx, ImageOpenEditor, chord("G", ":63:52:40:30:20:13"));
    EXPECT_EQ(imageRecord.ChordName.trimmed(), "G");
    // The editor is loaded and drawn, then shown, and restored because it was minimised.
    EXPECT_EQ(editor.calls, "load;draw:G;show;normal;");
}

TEST_F(ImageAction, SaveOffersTheBaseNameAndCompanion)
{
    std::string name, companion;
    QSize size;
    ctx.saveDiagramImage = [&](const std::string &n, const std::string &c, const QImage &img) {
        name = n;
        companion = c;
        size = img.size();
    };
    ChordImageAction(ctx, ImageSaveFiles, chord("Cmaj7/E", ":6-1:53:42:30:21:10"));
    EXPECT_EQ(name, "Cmaj7_slash_E_X 3 2 0 1 0");
    EXPECT_EQ(companion, "LastChord");
    EXPECT_EQ(size, QSize(20, 10));
}

TEST_F(ImageAction, CopyTwiceLeavesTheSecondPicture)
{
    ChordImageAction(ctx, ImageCopyToClipboard, chord("C", ":6-1:53:42:30:21:10"));
    ChordImageAction(ctx, ImageCopyToClipboard, chord("G", ":63:52:40:30:20:13"));
    const QImage got = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(got.isNull());
    // After two copies the clipboard holds the second chord's green image.
    EXPECT_EQ(got.pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(ImageAction, WithoutEditorTheRecordIsHandedOnAndTheLogSaysSo)
{
    ctx.editor = nullptr;
    // With no editor, the chord is still copied into the record, and the log names the routine.
    ChordImageAction(ctx, ImageOpenEditor, chord("Am", ":6-1:50:42:42:41:40"));
    EXPECT_EQ(imageRecord.ChordName.trimmed(), "Am");
    EXPECT_NE(log().find("ChordImageAction"), std::string::npos);
    EXPECT_NE(log().find("The image editor is not available"), std::string::npos) << log();
}

TEST_F(ImageAction, OtherCodesOnlyDraw)
{
    // Code 7 is not one of the named actions, so the editor is only loaded and drawn.
    ChordImageAction(ctx, 7, chord("C", ":6-1:53:42:30:21:10"));
    EXPECT_EQ(editor.calls, "load;draw:C;");
}

} // namespace
} // namespace qx
