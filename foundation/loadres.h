// Reads resources out of an instrument resource library by path: the
// library is opened for each request and released before the request
// returns. Failures are RuntimeErrors with the numbers 27000-27010, 27999.
// A library that fails the check against the build's list (damaged, or not
// listed) is never opened: the first request in a run raises the member's
// "cannot open" error with the reason; after that, LoadPictureFromDLL gives
// a null picture, LoadStringFromDLL the empty text and ResourceExists false,
// so that the callers' handlers log it once.
#pragma once

#include <QImage>
#include <filesystem>
#include <functional>
#include <string>

namespace qx {

enum PicType { resIcon = 1, resBitmap = 2, resCursor = 3, resJPEG = 4, resGIF = 5 };

enum CRStandardResourceTypeConstants {
    crCursor = 1,
    crBitmap = 2,
    crIcon = 3,
    crMenu = 4,
    crDialog = 5,
    crString = 6,
    crFontDir = 7,
    crFont = 8,
    crAccelerator = 9,
    crRCData = 10,
    crMessageTable = 11,
    crGroupCursor = 12,
    crGroupIcon = 14,
    crVersion = 16,
    crDlgInclude = 17,
    crPlugPlay = 19,
    crVXD = 20,
    crAniCursor = 21,
    crAniIcon = 22,
    crHTML = 23,
};

enum LoadResError : int32_t {
    ErrResNoName = 27000,
    ErrResCannotOpenOrNotFound = 27001,
    ErrResCannotLoad = 27002,
    ErrResCannotLock = 27003,
    ErrResEmpty = 27004,
    ErrResNoFile = 27005,
    ErrResCannotOpen = 27006,
    ErrResCannotPlay = 27010,
    ErrResPicture = 27999,
};

class LoadRes {
public:
    const std::filesystem::path &DllName() const { return m_dllName; }
    void setDllName(std::filesystem::path name) { m_dllName = std::move(name); }

    // A string table entry, trimmed; empty when the library has none.
    std::string LoadStringFromDLL(int32_t lngID) const;
    // id: a number (as text or not) names the resource "#<number>" for
    // bitmaps; icons, cursors, JPEG and GIF always use the number. Other pic
    // values give a null picture.
    QImage LoadPictureFromDLL(const std::string &intID, int pic) const;
    QImage LoadPictureFromDLL(long intID, int pic) const { return LoadPictureFromDLL(std::to_string(intID), pic); }
    // The resource's bytes followed by one NUL character.
    std::string LoadHtmlFromDLL(int32_t intID, const std::string &resType = "23") const;
    bool ResourceExists(const std::string &lngID, const std::string &resType) const;
    bool SaveAnyResource(const std::string &lngID, const std::string &resType,
                         const std::filesystem::path &strFileName) const;
    std::string SaveHtml(int32_t lngID, const std::filesystem::path &strFileName,
                         const std::string &resType = "RT_HTML") const;
    QImage LoadAnyPictureFromDLL(int32_t lngID, const std::string &resType) const;
    void About() const;
    // Plays a "WAVE" resource through the installed player; without one the
    // sound cannot be played (27010).
    void PlayWaveFromDLL(int32_t lngID, const std::string &resType = "WAVE") const;

    using WavePlayer = std::function<bool(const std::string &waveBytes)>;
    static void setWavePlayer(WavePlayer player);

private:
    void CheckDllName() const;
    std::filesystem::path m_dllName;
};

} // namespace qx
