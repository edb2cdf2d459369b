// What the chord page window offers the page and book commands: its page
// (PageChords, NumChords, FullFilename, ChordPageName) and its read and
// save. The window itself implements this.
#pragma once

#include "pages/file/pagefile.h"
#include "shell/programwindows.h"

namespace qx {

class ChordPageWindow {
public:
    static constexpr const char *WindowName = windowName(WindowKey::ChordPage);
    virtual ~ChordPageWindow() = default;
    virtual PageModel &pageModel() = 0;
    // Reads FullFilename into the page, moving the given progress indicator.
    virtual void ReadEChordPage(PageProgress &progress) = 0;
    // Saves the page under ChordPageName: true when the file was written.
    virtual bool SaveEChordPage() = 0;
};

} // namespace qx
