// Opening and adding chord pages, opening books, and the save prompts that
// close the book and the page.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace qx {

struct AppContext;
struct OpenDialogRequest;
class PageProgress;

// The main window's Add Chord Page flow.
void AddChordPage(AppContext &ctx);
// Opens the named page (".vzc" added when missing) in the chord page window,
// reading it once; missing is set when no such page file exists. An open
// book stays open.
void OpenChordPage(AppContext &ctx, std::string &name, bool &missing);
// The page's save prompt: answer is 6, 7 or 2 when asked, else unchanged.
void Exit_ChordPage(AppContext &ctx, int16_t &answer);
// The book's save prompt and close.
void Exit_Book(AppContext &ctx);
// Opens an existing book or starts a new one through the open dialog.
void OpenBookDialog(AppContext &ctx);
// Writes a new page or book (one line) unless the file exists; when it
// cannot be written, tells why as start-up does of the user folder, and
// throws RuntimeError 75. what names the file for the user.
void CreateOnce(AppContext &ctx, const std::string &rel, const std::string &line, const std::string &what);
// The open dialog as Add Chord Page asks for a page to open or create.
OpenDialogRequest AddChordPageRequest();

} // namespace qx
