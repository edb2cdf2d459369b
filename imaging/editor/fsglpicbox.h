// The chord diagram image editor window "fSglPicBox": lays out the chord of
// the context's ImageChordRecord with the user's elements, sizes, margins and
// colours, previews it as a thumbnail, saves it as image files and copies it
// to the clipboard. Loaded without being shown it is the drawing surface of
// the diagram image action.
#pragma once

#include "chord/diagramimage.h"
#include "imaging/editormodel.h"
#include "imaging/imageexport.h"
#include "shell/programwindows.h"

#include <QWidget>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;
class QAction;

namespace qx {

struct AppContext;
class DrawSurface;
class PictureBox;
class UpDown;
class ShapeControl;

class fSglPicBox : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *WindowName = windowName(WindowKey::ImageEditor);
    static constexpr const char *Caption = "Glimmet - Chord Diagram Bitmap Editor";

    explicit fSglPicBox(AppContext &ctx, QWidget *parent = nullptr);
    ~fSglPicBox() override;

    // Public variables.
    int32_t picHt = 0;
    int32_t picWd = 0;

    void initForm();
    void DrawChord2();
    // The two writers no command calls.
    bool SaveJPEG(const std::string &fileName);
    bool SaveTIF(const std::string &fileName, int compression);

    // The diagram picture (`picChordBmp`) and the preview (`picPreview`).
    QImage picture();
    QImage previewPicture() const;
    ImageEditorModel &model() { return m_model; }
    // Tests: the diagram is drawn on this surface instead (none: the picture).
    void recordDrawingTo(DrawSurface *surface) { m_recordTo = surface; }
    // The chord-name size the last drawing used (the control's, or smaller
    // where the name would have broken inside a word).
    int16_t drawnNameFontSize() const { return m_drawnNameFontSize; }

    // Handlers as the controls run them.
    void Toolbar1_ButtonClick(const std::string &tag);
    void cmdSaveThumbnail_Click();
    void cmdThumbnail2Clipboard_Click();

    // The controls by name.
    // Save the diagram as an image file ("SBM"), copy it to the clipboard
    // ("C2C").
    QToolBar *Toolbar1 = nullptr;
    // The diagram being edited; the thumbnail at the preview's zoom.
    PictureBox *picChordBmp = nullptr;
    PictureBox *picPreview = nullptr;
    // The frames: "Elements & Font Size" (Frame3), "Color " (Frame4), "User
    // Labels" (Frame5), "Size", "Line Weight", "Margins", "Diagram" and the
    // preview's.
    QGroupBox *Frame3 = nullptr, *Frame4 = nullptr, *Frame5 = nullptr, *fraSize = nullptr, *fraLineWeight = nullptr,
              *fraMargins = nullptr, *fraDiagram = nullptr, *fraPreview = nullptr;
    // The element switches, the size and weight spinners and the labels
    // that show a spinner's value, by the control each edits.
    std::map<EdCtl, QCheckBox *> checks;
    std::map<EdCtl, UpDown *> spinners;
    std::map<EdCtl, QLabel *> spinLabels;
    // The colour scheme; the diagram type ("Chord", "Setup", "Custom").
    std::array<QRadioButton *, 5> Option1{};
    std::array<QRadioButton *, 3> optDiagramType{};
    // The two user labels' texts; the chord form's number beside its switch;
    // the preview's zoom ("100%").
    std::array<QLineEdit *, 2> txtUser{};
    QLineEdit *txtFormID = nullptr;
    QLineEdit *txtPreview = nullptr;
    // The picture's size as written ("width x height" pixels); the weights
    // ("Nut: ", "Str/Fret: "); smaller and larger ("S", "L") both spacings at once.
    QLabel *lblChordSize = nullptr;
    std::array<QLabel *, 2> lblLineWeight{};
    std::array<QPushButton *, 2> Command2{};
    // Save the thumbnail; copy it to the clipboard (both hidden).
    QPushButton *cmdSaveThumbnail = nullptr;
    QPushButton *cmdThumbnail2Clipboard = nullptr;
    // A sample of the line weights: the nut (Line15) over four strings and
    // five frets (Line11); the note size's circle, hidden.
    ShapeControl *Line15 = nullptr;
    std::array<ShapeControl *, 9> Line11{};
    ShapeControl *shpNoteSize = nullptr;
    // The hidden fingering editor.
    QCheckBox *chkDispFingering = nullptr;
    QCheckBox *chkUserFingering = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void Form_Load();
    void syncControls();
    void showPictureSize();
    void FitWindowToDiagram();
    void RefreshPreview();
    void zoomPreview(int percent);
    void showPreview(const QImage &image);
    PreviewFiles previewFiles() const;
    // Runs a user's edit and shows its outcome in the controls.
    template <class F>
    void userEdit(const char *handler, F &&edit);
    // A typed text as the record keeps it (Latin-1); nothing when it is
    // refused, the box then back at the text kept.
    std::optional<std::string> takeTyped(QLineEdit *box, const QString &what, const QString &typed,
                                         const std::string &kept);

    AppContext &m_ctx;
    ImageEditorModel m_model;
    std::vector<ChordDiagramRecord> m_records{2};
    bool EditorLoaded = false;
    bool m_syncing = false;
    int16_t m_drawnNameFontSize = 0;
    DrawSurface *m_recordTo = nullptr;
};

// The editor as the diagram image action reaches it: loaded through the
// context's window list on first use.
class LoadedImageEditor : public DiagramImageEditor {
public:
    explicit LoadedImageEditor(AppContext &ctx) : m_ctx(ctx) {}
    void load() override;
    void DrawChord2() override;
    void show() override;
    bool isMinimized() const override;
    void showNormal() override;
    QImage picture() const override;
    fSglPicBox *window() const { return m_window; }

private:
    AppContext &m_ctx;
    fSglPicBox *m_window = nullptr;
};

} // namespace qx
