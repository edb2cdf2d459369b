// frmOpen1: the modal dialog that names a chord page or a chord book in one
// folder. The caller prepares it, shows it, reads Text1 and response (or
// cancelled) and unloads it; the dialog writes no file.
#pragma once

#include "platform/folders.h"
#include "shell/programwindows.h"

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qx {

struct AppContext;
class MultiColList;

class frmOpen1 : public QDialog {
public:
    static constexpr const char *WindowName = windowName(WindowKey::OpenDialog);
    // Outcomes.
    enum : int16_t { None = 0, Create = 6, No = 7, Cancelled = 2, OpenExisting = 10 };

    explicit frmOpen1(AppContext &ctx);

    // The unseen file list: a program-relative folder and a pattern ("*.vzc").
    struct FileList {
        std::string Path;
        std::string Pattern;
    } File1;

    int16_t response = 0;
    bool SaveAs = false;
    bool cancelled = false;
    // Open (or Save As) took the name in the box: only then is it an answer.
    bool answered = false;
    // The name chosen goes into a book's list of pages (the book window's
    // Add Chord Page): a refusal says that a book holds Latin-1 names too.
    bool ForBook = false;

    void initChordPages();
    void initBook();
    // The files File1 lists: its folder's files matching the pattern,
    // sorted without regard to letter case, each name whole.
    std::vector<Folders::Entry> fileNames() const;

    // Shows the dialog modally (or hands it to the test seam).
    void showModal();
    // Tests act on the dialog instead of a person: the handler runs where
    // the modal loop would.
    static void setModalHandler(std::function<void(frmOpen1 &)> handler);

    // The name box as a Latin-1 text: what Open accepted is always one.
    std::string text() const;
    void setText(const std::string &text);

    void Command1_Click();
    void Command2_Click();
    void ucFileList1_Click();
    void ucFileList1_DblClick();

    // The files to choose from; the caption ("File Name", or what the
    // caller asks) and the name typed; "Open" and "Cancel".
    MultiColList *ucFileList1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Text1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

    // Escape is no answer: it unloads the dialog as its close box does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The extension of File1's pattern (".vzc" of "*.vzc").
    std::string extension() const;
    // Open with a name Latin-1 cannot hold: a file of that name is there
    // but cannot be used under it, or the name cannot be given.
    void refuseBeyondLatin1(const QString &typed);
    AppContext &m_ctx;
};

// What a caller asks the dialog for.
struct OpenDialogRequest {
    enum class Fill { None, ChordPages, Books };
    std::string folder;  // program-relative
    std::string pattern; // "*.vzc"
    QString caption;
    QString prompt;
    Fill fill = Fill::None;
    bool saveAs = false;  // "Save As", and the overwrite question
    bool forBook = false; // the name goes into a book
};

// How the dialog ended. The name comes only with an answer: Open or Save As
// took it. Cancel, a No, Escape and the close box give none.
struct OpenDialogOutcome {
    int16_t response = frmOpen1::None;
    bool cancelled = false;
    std::optional<std::string> name; // blanks trimmed, as typed or picked
    std::string folder;              // the folder listed, program-relative
};

// The one way to ask: prepares the dialog, shows it, reads how it ended and
// unloads it, whatever happens meanwhile.
OpenDialogOutcome RunOpenDialog(AppContext &ctx, const OpenDialogRequest &request);

// The loaded dialog, loading a fresh one when none is loaded.
frmOpen1 *OpenDialog(AppContext &ctx);
// Unloads the dialog when it is loaded.
void UnloadOpenDialog(AppContext &ctx);

} // namespace qx
