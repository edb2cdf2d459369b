// The chord book window, the open dialog and the book routines into the
// shell. Adding and closing chord pages come with the chord page window.
#include "app/wiring.h"

#include "pages/fbook.h"
#include "pages/frmchordpage.h"
#include "pages/frmopen1.h"
#include "pages/pagecommands.h"
#include "pages/pagewindow.h"
#include "shell/appcontext.h"

namespace qx {

namespace {

void wirePages(AppContext &ctx)
{
    ShellHooks &h = ctx.hooks;
    h.setLoader(WindowKey::Book, [](AppContext &c) -> QWidget * { return new fBook(c); });
    h.setLoader(WindowKey::OpenDialog, [](AppContext &c) -> QWidget * { return new frmOpen1(c); });
    h.OpenBookDialog = [](AppContext &c) { OpenBookDialog(c); };
    h.OpenBook = [](AppContext &, QWidget *book, const std::filesystem::path &file) {
        if (auto *b = dynamic_cast<fBook *>(book))
            b->OpenBook(file);
    };
    h.SaveBook = [](AppContext &, QWidget *book) {
        auto *b = dynamic_cast<fBook *>(book);
        return b && b->SaveBook();
    };
    h.Exit_Book = [](AppContext &c) { Exit_Book(c); };
    // The chord page window.
    h.setLoader(WindowKey::ChordPage, [](AppContext &c) -> QWidget * { return new frmChordPage(c); });
    // The page commands need the chord page window: wired once its loader is.
    if (ctx.hasLoader(WindowKey::ChordPage)) {
        h.AddChordPage = [](AppContext &c) { AddChordPage(c); };
        h.Exit_ChordPage = [](AppContext &c, int16_t &answer) { Exit_ChordPage(c, answer); };
    }
}

[[maybe_unused]] const bool wired = registerWiring("pages", wirePages);

} // namespace

} // namespace qx
