// The chord page file: the "4.0.0" tagged layout, the old untagged layouts
// "1.0.1" and "1.0.2", the placeholder "2" of a new page, and the routines
// the page window reads and saves its page with.
#pragma once

#include "theory/chordrecord.h"

#include <QString>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

struct FoundationContext;
struct NoteTables;

inline constexpr char kPageFolder[] = "\\Books\\Pages\\Chord";
inline constexpr char kPageExtension[] = ".vzc";
inline constexpr char kPageVersion[] = "4.0.0";

// The page as the page window owns it: chords 1..NumChords, slot 0 unused.
struct PageModel {
    std::vector<ChordDiagramRecord> PageChords = std::vector<ChordDiagramRecord>(1);
    int16_t NumChords = 0;
    // Full path of the page to read.
    std::filesystem::path FullFilename;
    // The page's file name, with or without ".vzc".
    std::string ChordPageName;
    // FullFilename was read damaged: it is replaced only when the user says
    // yes. ChordsRead is how many of its chords were read.
    bool ReadDamaged = false;
    int16_t ChordsRead = 0;
    // The last save was declined: the user kept the damaged file as it is.
    bool SaveDeclined = false;
};

// A progress indicator the routines move; yield() lets the event loop run
// (the routines call it every 25 ms or so, not per pair).
class PageProgress {
public:
    virtual ~PageProgress() = default;
    virtual void setMaximum(int32_t) {}
    virtual void setValue(int32_t) {}
    virtual int32_t value() const { return 0; }
    virtual int32_t maximum() const { return 0; }
    virtual void setVisible(bool) {}
    virtual void yield() {}
};

enum class PageReadStatus {
    Read,     // the whole page
    NotAPage, // no page of a version we know: nothing read
    Damaged,  // cut short or holding a bad value: the chords fully read
};

struct PageReadResult {
    PageReadStatus status = PageReadStatus::Read;
    // The layout found: "4.0.0", "1.0.1", "1.0.2", or empty for the placeholder.
    std::string version;
    // An upgrade changed a value (the file should be written again).
    bool upgraded = false;
};

// The plain fields of a page before enciphering, terminators included.
std::string PagePlainText(std::vector<ChordDiagramRecord> &page, int16_t count);
// The stored bytes of a page (the plain text enciphered); trims the text
// fields of the records as the writer stores them back.
std::string EncodePage(FoundationContext &ctx, std::vector<ChordDiagramRecord> &page, int16_t count);

// Writes the page whole (atomically): true on success; a failure is logged
// under "mIO" / "SaveCP" and keeps the old file.
bool SaveCP(FoundationContext &ctx, const std::filesystem::path &path, std::vector<ChordDiagramRecord> &page,
            int16_t count, PageProgress &progress);

// Reads a "4.0.0" page from bytes (no file access); the upgrades are applied
// to a page read whole. A page of another version is NotAPage.
PageReadResult DecodePage(FoundationContext &ctx, const std::string &bytes, std::vector<ChordDiagramRecord> &page,
                          int16_t &count, PageProgress &progress);
// The same from a file; a missing or unreadable file is NotAPage.
PageReadResult ReadCP(FoundationContext &ctx, const std::filesystem::path &path, std::vector<ChordDiagramRecord> &page,
                      int16_t &count, PageProgress &progress);
// Reads any layout we know from bytes: "4.0.0", "1.0.1"/"1.0.2" with the
// tuning rebuild, or the placeholder (an empty page).
PageReadResult DecodeAnyPage(FoundationContext &ctx, const NoteTables &tables, const std::string &bytes,
                             std::vector<ChordDiagramRecord> &page, int16_t &count, PageProgress &progress);

// The new page's placeholder: "2", with or without CR LF.
bool IsPagePlaceholder(std::string_view bytes);

// The chord count from the head of a page file as text: the tag 5 value
// ("???" when the first tag is another), the old layouts' third value, or
// empty. Never creates a file.
std::string GetChordPageCount(FoundationContext &ctx, const std::filesystem::path &path);

// The open dialog's count of a page: the chords that read ("damaged" when
// the page does not read whole, empty when it is no page). A file larger
// than kListedPageBytes shows the count its head gives.
inline constexpr size_t kListedPageBytes = 64u << 20;
std::string ListedChordCount(FoundationContext &ctx, const NoteTables &tables, const std::filesystem::path &path);

// "1 chord", "2 chords".
std::string ChordCountText(int count);

// Upgrades of a page read: returns whether any value changed.
bool UpgradePage(std::vector<ChordDiagramRecord> &page, int16_t count, std::string_view currentInstrument);
// The "1.0.1"/"1.0.2" tuning rebuild of one chord.
void ConvertOldTuning(ChordDiagramRecord &chord, const NoteTables &tables, bool reverseNames);

// Chords sharing a name are numbered 1, 2, 3 in page order; a lone name gets 0.
void ResetVoicingID(std::vector<ChordDiagramRecord> &page);

// A page or book name is one file name: no separator, no "." or "..", no
// NUL or other control character, not blank.
bool IsSinglePageName(std::string_view name);
// Why IsSinglePageName refuses a name, for the player (empty when it does not).
QString SinglePageNameReason(std::string_view name);
// The name with the extension appended when it does not end in it (letter
// case ignored).
std::string WithExtension(std::string_view name, std::string_view ext);
bool EndsWithNoCase(std::string_view text, std::string_view tail);

// The page window's save and read over its model. Save: the name trimmed
// must not be blank ("No filename entered.  Nothing Saved."); writes to the
// user folder's chord page folder; clears modified on success only. The
// file of a page read damaged is replaced only when the user answers Yes;
// model.SaveDeclined tells that the answer was No (nothing written, nothing
// more said).
bool SaveEChordPage(FoundationContext &ctx, PageModel &model, PageProgress &progress, bool &modified);
// Reads FullFilename: a "4.0.0" page (rewritten only when an upgrade changed
// a value), an old layout or the placeholder (both saved at once as
// "4.0.0"). A damaged page keeps the chords fully read and tells the user;
// a file of another version is left alone and the user told. Nothing is
// saved after a damaged read. modified is cleared after a clean read and
// left set when a rewrite fails.
PageReadResult ReadEChordPage(FoundationContext &ctx, const NoteTables &tables, PageModel &model,
                              PageProgress &progress, bool &modified);

} // namespace qx
