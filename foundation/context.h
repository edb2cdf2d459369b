// The foundation's module state, owned by the application context: the
// folders and settings every reader goes through, the program version, the
// instrument state and tuning table, and the cipher states.
#pragma once

#include "foundation/instruments.h"
#include "foundation/ranmar.h"
#include "foundation/rc4file.h"
#include "foundation/scrambler.h"
#include "foundation/tunings.h"
#include "platform/folders.h"
#include "platform/settings.h"
#include "qxversion.h"

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qx {

inline constexpr char kSettingsApp[] = "pelmora4";
// The built-in keys live in the settings store under this section, each
// defaulting to its built-in value.
inline constexpr char kKeysSection[] = "Keys";
inline constexpr char kDataFilePasswordKey[] = "DataFilePassword";
inline constexpr char kScramblerSeedKey[] = "ScramblerSeedText";

// The build's version (generated from the project version).
inline constexpr int16_t kAppMajor = QX_VERSION_MAJOR;
inline constexpr int16_t kAppMinor = QX_VERSION_MINOR;
inline constexpr int16_t kAppRevision = QX_VERSION_REVISION;

struct FoundationContext : InstrumentState, TuningState {
    FoundationContext(Folders folders, SettingsStore settings);
    // The program folder of the executable, the user folder and settings of
    // the environment (XDG_DATA_HOME, XDG_CONFIG_HOME).
    static FoundationContext fromEnvironment();

    Folders folders;
    SettingsStore settings;

    // Program version for version texts and the error log.
    int16_t AppMajor = kAppMajor;
    int16_t AppMinor = kAppMinor;
    int16_t AppRevision = kAppRevision;
    std::string VersionSuffix;

    // While true, LogError's own failure path shows no box.
    bool SuppressErrorMessages = false;
    // The user folder cannot be written (start-up has told the user once):
    // a log line that cannot be written shows no box either.
    bool UserFolderReadOnly = false;

    std::vector<InstrumentListEntry> InstrumentList;
    std::vector<InstrumentSetting> InstrumentSettings;

    // Which message files the message texts come from.
    int32_t MessageSetNumber = 1;

    // Cipher states, one per process.
    ScramblerGenerator scrambler;
    Rc4 rc4;
    Ranmar ranmar;
    std::string BrandingKey;

    // The date and time text of log lines; empty: the current local time.
    std::function<std::string()> clock;

    // Data files whose user-folder copy was reported unreadable, and whether
    // the settings' keys were reported not to decode the data files: each is
    // logged once per run.
    std::set<std::string> ReportedDataFiles;
    bool KeysMismatchReported = false;

    // The built-in keys as settings (an empty setting counts as missing).
    std::string dataFilePassword() const;
    std::string scramblerSeedText() const;
    std::string setting(const std::string &section, const std::string &key, const std::string &def) const;
};

} // namespace qx
