// fBook: the chord book window. Lists the book's chord pages (found, and
// missing in grey), adds, opens and removes pages, saves and closes the book.
#pragma once

#include "pages/file/bookfile.h"
#include "shell/programwindows.h"

#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <string>

class QListWidget;
class QMenu;
class QMenuBar;
class QProgressBar;
class QLabel;
class QAction;

namespace qx {

struct AppContext;

class fBook : public QWidget {
public:
    static constexpr const char *WindowName = windowName(WindowKey::Book);
    explicit fBook(AppContext &ctx);
    ~fBook() override;

    void Form_Load();

    // Reads a book file into the lists (freshly loaded window).
    void OpenBook(const std::filesystem::path &file);
    // Writes the book named by the caption: true when written. A book that
    // was not read whole is never written over.
    bool SaveBook();
    bool readWhole() const { return m_readWhole; }

    BookLists lists() const;
    static bool CheckListDups(const QListWidget *list, const std::string &name);
    void OpenChordPageFromBook(std::string name, bool &notFound);
    void RemovePageFromBook(int16_t &list);

    void List1_DblClick();
    void mnuPageItem_Click(int16_t index);
    void mnuSave_Click();
    void mnuBookItem_Click(int16_t index);
    void mnuChordPopUpItem_Click(int16_t index);
    // A right-button press on list 1..4: remembers it and opens the pop-up.
    void listRightClick(int16_t list, bool popup = true);

    // The book's chord pages: found (List1) and missing, in grey (List3);
    // List2 and List4 hold the book file's other two lists, hidden.
    QListWidget *List1 = nullptr;
    QListWidget *List2 = nullptr;
    QListWidget *List3 = nullptr;
    QListWidget *List4 = nullptr;
    // The progress of a page read; the caption "Chord Pages".
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *Label1 = nullptr;
    // The menus "Book", "Page" (add or remove a chord page) and "Save".
    QMenuBar *menuBar = nullptr;
    // A page's pop-up menu: open or remove it.
    QMenu *mnuChordPopUp = nullptr;
    QAction *popupOpen = nullptr;
    QAction *popupRemove = nullptr;
    int16_t SelectedBookList = 0;
    int16_t SelectedBookEntry = -1;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QListWidget *listOf(int16_t n) const;
    AppContext &m_ctx;
    bool m_readWhole = true;
    bool m_closing = false;
};

} // namespace qx
