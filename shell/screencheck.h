// The screen check of start-up and the data folders it makes sure of.
#pragma once

#include <QString>
#include <filesystem>
#include <string>
#include <vector>

namespace qx {

class Folders;
struct FoundationContext;

// What the screen measures: pixels across and down, logical dots per inch.
struct ScreenMetrics {
    double width = 0;
    double height = 0;
    double dpi = 96;
};

// "120" at exactly 120 dpi, otherwise empty.
std::string DpiSuffixFor(double dpi);
// True for the two layouts the windows are drawn for: 96 dpi with at least
// 800 x 600 pixels, 120 dpi with at least 1024 x 768.
bool IsSupportedScreen(const ScreenMetrics &m);
// The warning shown on any other screen, each line ended by CR LF.
std::string ScreenWarningText(const ScreenMetrics &m);
inline constexpr char kScreenWarningTitle[] = "Warning! Screen Settings";

// The primary screen as the platform reports it.
ScreenMetrics MeasureScreen();

// Measures the screen into width, height and dpi, returns DpiSuffix, and
// shows the warning (waiting for OK) on a screen the windows are not laid
// out for.
std::string CheckScreenSettings(double &width, double &height, double &dpi);

// The folders start-up creates when missing, outer before inner.
const std::vector<std::string> &DataFolders();
// Why the user folder cannot take the program's files ("" when it can): a
// file in its place, a folder that cannot be made, or one that refuses a
// new file. A missing folder is made.
std::string UserFolderProblem(const std::filesystem::path &folder);
// The one notice start-up shows for such a folder (the folder named whole).
QString UserFolderMessage(const std::filesystem::path &folder, const std::string &problem);
// Checks the user folder; when it cannot be written, tells the user once
// and marks the folder read-only, so that nothing more is tried or shown.
void CheckUserFolder(FoundationContext &ctx);

// Creates each missing data folder in the user folder; failures are logged
// under "mQX_Routines" / "VerifyDirStruc" and the next folder is handled.
void VerifyDirStruc(FoundationContext &ctx);

} // namespace qx
