#include "pages/frmopen1.h"

#include "foundation/fields.h"
#include "foundation/numbers.h"
#include "pages/file/bookfile.h"
#include "pages/file/pagefile.h"
#include "pages/multicollist.h"
#include "platform/text.h"
#include "platform/widgets/controls.h"
#include "platform/bytefile.h"
#include "platform/dialogs.h"
#include "platform/twips.h"
#include "shell/appcontext.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qx {

namespace {

std::function<void(frmOpen1 &)> &modalHandler()
{
    static std::function<void(frmOpen1 &)> handler;
    return handler;
}

} // namespace

frmOpen1::frmOpen1(AppContext &ctx) : m_ctx(ctx)
{
    setObjectName(QLatin1String(WindowName));
    setWindowTitle(QStringLiteral("Form1"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    setFixedSize(twipsToPixels(7455), twipsToPixels(3645));
    ucFileList1 = new MultiColList(this);
    ucFileList1->setObjectName(QStringLiteral("ucFileList1"));
    placeTwips(ucFileList1, 60, 60, 7305, 2835);
    Label1 = new QLabel(QStringLiteral("File Name"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignTop);
    placeTwips(Label1, 60, 2970, 2415, 585);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    placeTwips(Text1, 2490, 2940, 3705, 285);
    Command1 = new QPushButton(QStringLiteral("Open"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    placeTwips(Command1, 6300, 2940, 1095, 315);
    Command2 = new QPushButton(QStringLiteral("Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    placeTwips(Command2, 6300, 3300, 1095, 315);
    // Neither button answers Enter or Esc.
    Command1->setAutoDefault(false);
    Command2->setAutoDefault(false);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    ucFileList1->Click = [this] { ucFileList1_Click(); };
    ucFileList1->DblClick = [this] { ucFileList1_DblClick(); };
    response = 0;
}

void frmOpen1::setModalHandler(std::function<void(frmOpen1 &)> handler)
{
    modalHandler() = std::move(handler);
}

std::string frmOpen1::text() const
{
    return fromQ(Text1->text());
}

void frmOpen1::setText(const std::string &t)
{
    Text1->setText(toQ(t));
}

std::vector<std::string> frmOpen1::fileNames() const
{
    std::vector<std::string> out;
    const std::string ext = File1.Pattern.size() > 1 ? File1.Pattern.substr(1) : std::string();
    for (const std::string &name : m_ctx.folders().list(File1.Path, Folders::Kind::Files)) {
        if (isSaveTemporaryName(name) || !EndsWithNoCase(name, ext))
            continue;
        out.push_back(name);
    }
    return out;
}

void frmOpen1::initChordPages()
{
    ucFileList1->AddHeader(388, 0, "Chord Page Name");
    ucFileList1->AddHeader(80, 2, "Number Chords ");
    ucFileList1->setHeaderFontSize(8);
    File1.Path = kPageFolder;
    if (File1.Pattern.empty())
        File1.Pattern = "*.vzc";
    for (const std::string &name : fileNames()) {
        std::string count;
        const auto rel = Folders::join(File1.Path, name);
        if (const auto file = rel ? m_ctx.folders().findExisting(*rel) : std::nullopt)
            count = ListedChordCount(m_ctx.foundation, m_ctx.chord.Tables, *file);
        ucFileList1->AddItem(" " + name + "\t" + count + "  ");
    }
}

void frmOpen1::initBook()
{
    ucFileList1->AddHeader(468, 0, "Book Name");
    ucFileList1->setHeaderFontSize(8);
    File1.Path = kBookFolder;
    if (File1.Pattern.empty())
        File1.Pattern = "*.vzb";
    for (const std::string &name : fileNames())
        ucFileList1->AddItem(" " + name);
}

void frmOpen1::showModal()
{
    if (modalHandler()) {
        modalHandler()(*this);
        return;
    }
    // exec() deletes a dialog that deletes on close as it returns: the
    // caller reads the answer afterwards, so it stays until the close box
    // unloads it.
    const bool deleteOnClose = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    exec();
    setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
    if (!m_ctx.windows.contains(this))
        deleteLater();
}

void frmOpen1::ucFileList1_Click()
{
    const int row = ucFileList1->ListIndex();
    if (row < 0)
        return;
    setText(GetField(ucFileList1->List(row), 1, "\t"));
    Command1->setFocus();
}

void frmOpen1::ucFileList1_DblClick()
{
    ucFileList1_Click();
    response = OpenExisting;
    Command1_Click();
}

void frmOpen1::Command1_Click()
{
    cancelled = false;
    const std::string typed = text();
    const std::string name = Trim(typed);
    if (name.empty()) {
        dialogs::msgBox("No file name given!", dialogs::OkOnly, std::string(), this);
        return;
    }
    // One file name in the listed folder: no path, no control character.
    const std::string ext = File1.Pattern.size() > 1 ? File1.Pattern.substr(1) : std::string();
    const std::string file = WithExtension(name, ext);
    const auto rel = IsSinglePageName(file) ? Folders::join(File1.Path, file) : std::nullopt;
    if (!rel) {
        dialogs::msgBox("Warning!  Filename is invalid!  :  \"" + name + "\"", dialogs::OkOnly, std::string(), this);
        return;
    }
    if (!FileExists(m_ctx.folders(), *rel)) {
        // A folder of that name: neither opened nor created.
        std::error_code ec;
        const auto found = m_ctx.folders().findExisting(*rel);
        if (found && std::filesystem::is_directory(*found, ec)) {
            const char *kind = EndsWithNoCase(file, kBookExtension) ? "book" : "chord page";
            dialogs::msgBox("\"" + file + "\" is a folder, not a " + kind + ".  Please enter another name.",
                            dialogs::OkOnly, std::string(), this);
            return;
        }
    } else {
        if (!SaveAs) {
            response = OpenExisting;
            hide();
            return;
        }
        response = static_cast<int16_t>(dialogs::msgBox("\"" + typed + "\" exists!  Do you want to overwrite it?",
                                                        dialogs::YesNoCancel, std::string(), this));
        if (response == dialogs::Yes)
            hide();
        else if (response == dialogs::No) {
            Text1->clear();
            hide();
        }
        return;
    }
    if (SaveAs) {
        response = Create;
        hide();
        return;
    }
    response = static_cast<int16_t>(dialogs::msgBox("File \"" + typed + "\" does not exist.  Do you want to create it?",
                                                    dialogs::YesNoCancel, std::string(), this));
    if (response != dialogs::Yes) {
        Text1->clear();
        if (response != dialogs::No)
            response = Cancelled;
    }
    hide();
}

void frmOpen1::Command2_Click()
{
    Text1->clear();
    hide();
    cancelled = true;
    response = Cancelled;
}

void frmOpen1::closeEvent(QCloseEvent *event)
{
    // The close box unloads the dialog: the caller's next access loads a
    // fresh one.
    m_ctx.windows.remove(this);
    QDialog::closeEvent(event);
}

frmOpen1 *OpenDialog(AppContext &ctx)
{
    return dynamic_cast<frmOpen1 *>(ctx.loadWindow(frmOpen1::WindowName));
}

void UnloadOpenDialog(AppContext &ctx)
{
    if (QWidget *d = ctx.window(frmOpen1::WindowName))
        ctx.windows.unload(d);
}

} // namespace qx
