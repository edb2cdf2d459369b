// Every picture name the program's sources and factory data ask for resolves:
// the program's own pictures by name, the neck and ruler pictures in the
// instrument libraries, the banner in the program folder.
#include "codescan.h"
#include "platform/resourcemodule.h"
#include "resources/instrumentfamilies.h"
#include "resources/pictures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using codescan::Reference;

namespace {

// Names of the program's own pictures, matched by the patterns of references that are not library
// names.
std::vector<std::string> programNames()
{
    std::vector<std::string> names;
    for (const qx::ProgramPictureInfo &info : qx::programPictures())
        names.push_back(info.name);
    return names;
}

// Bitmap names from every instrument family's library; the set removes names that several families
// share.
std::vector<std::string> libraryNames()
{
    std::set<std::string> names;
    for (const qx::InstrumentFamily &f : qx::instrumentFamilies())
        for (const std::string &n : qx::instrumentBitmapNames(f))
            names.insert(n);
    return {names.begin(), names.end()};
}

// Counts the names the whole pattern matches, without letter case: "FretSlider[0-9]+" matches
// "fretslider3" but not "fretslider3x", because the pattern is anchored at both ends.
int matches(const std::string &pattern, const std::vector<std::string> &names)
{
    const QRegularExpression re(QStringLiteral("^(?:%1)$").arg(QString::fromStdString(pattern)),
                                QRegularExpression::CaseInsensitiveOption);
    int n = 0;
    for (const std::string &name : names)
        n += re.match(QString::fromStdString(name)).hasMatch() ? 1 : 0;
    return n;
}

// The quote in "\"neck" and "\"rl_" marks the start of a string literal in the shown text, where
// shownText puts quotes back around literals; "_rl_" may stand anywhere.
bool isLibraryName(const Reference &r)
{
    const QString shown = QString::fromStdString(r.shown).toLower();
    return shown.contains(QLatin1String("\"neck")) || shown.contains(QLatin1String("\"rl_")) ||
           shown.contains(QLatin1String("_rl_"));
}

// Formats a reference as file:line: expression for failure messages.
std::string where(const Reference &r) { return r.file + ":" + std::to_string(r.line) + ": " + r.shown; }

// Flattens the patterns of all references in order, so one reference can add several entries.
std::vector<std::string> patternsOf(const std::vector<Reference> &refs)
{
    std::vector<std::string> out;
    for (const Reference &r : refs)
        for (const std::string &p : r.patterns)
            out.push_back(p);
    return out;
}

} // namespace

TEST(CodeReferences, TheScanFindsNamesInEveryFormTheCodeGivesThem)
{
    const std::string source = R"src(
#include "resources/pictures.h" // "Include.bmp" in a comment is nothing
struct Entry {
    const char *key;
    const char *resource;
    bool icon;
};
static const Entry table[] = {
    {"One", "FirstPicture", false},
    {"Two", "Second.bmp", true},
};
struct Button {
    const char *image; // a key of an image list, not a picture name
    const char *tip;
};
static const Button buttons[] = {{"IntervalKey", "Tip"}};
void setArrowPicture(Control *c, bool up, const char *state)
{
    c->setPicture(ProgramPicture(std::string(up ? "up" : "down") + state));
}
void f(Host &host, int n, bool ht, const std::string &label)
{
    w->setWindowIcon(ProgramIcon("Window32"));
    box->setPicture(ProgramPicture(sh.DpiSuffix + "lblCapo1.bmp"));
    host.Picture("FretSlider" + std::to_string(n) + host.DpiSuffix());
    menu->setPicture(ProgramPicture(pn.FretboardOrientation + "cs0.bmp"));
    const char *icon = ht ? "OpenBook16" : "BookClosed16";
    const std::string name = std::string(ht ? "htDot" : "Dot") + label + ".bmp";
    dialog.setFilter("Bitmap (*.bmp)");
    save(folder + "\\tmp\\tn.bmp");
    load("\\quexel_3.bmp");
    auto other = file + ".bmp";
    setBookPicture("ClosedBook16");
    setArrowPicture(c, true, "_o");
    /* ProgramPicture("Commented") */
}
)src";
    const std::vector<Reference> refs = codescan::scanSource(source, "fixture.cpp");
    // Refs are sorted by line, and each one adds its patterns in expansion order: the DPI piece
    // gives "" then "120", and the orientation piece gives RU, RD, LU, LD. "quexel_3.bmp" is a
    // file name, so it is not regex-escaped.
    const std::vector<std::string> expected{
        "FirstPicture",
        "Second\\.bmp",
        "up.*",
        "down.*",
        "Window32",
        "lblCapo1\\.bmp",
        "120lblCapo1\\.bmp",
        "FretSlider[0-9]+",
        "FretSlider[0-9]+120",
        "RUcs0\\.bmp",
        "RDcs0\\.bmp",
        "LUcs0\\.bmp",
        "LDcs0\\.bmp",
        "OpenBook16",
        "BookClosed16",
        "htDot.*\\.bmp",
        "Dot.*\\.bmp",
        "quexel_3.bmp",
        "ClosedBook16",
        "up_o", // the text given to a function that builds the name from it
        "down_o",
    };
    EXPECT_EQ(patternsOf(refs), expected);
    // Twelve references: several above come from one expression, such as the arrow call (up_o,
    // down_o) or the icon ternary.
    ASSERT_EQ(refs.size(), 12u);
    // Index 9 is the "\quexel_3.bmp" literal, a file directly in the program folder.
    EXPECT_TRUE(refs[9].path) << refs[9].shown; // the banner, a file of the program folder
    EXPECT_EQ(refs[0].line, 9);
}

TEST(CodeReferences, EveryPictureNameInTheProgramsSourcesResolves)
{
    // Scans every .cpp and .h under the source root except the excluded top folders.
    const std::vector<Reference> refs = codescan::scanTree(QX_SOURCE_DIR);
    const std::vector<std::string> program = programNames();
    const std::vector<std::string> library = libraryNames();
    std::set<std::string> files;
    for (const Reference &r : refs) {
        files.insert(r.file);
        // Path references name a file to find among the program folder's files, not a picture
        // pattern.
        if (r.path) {
            // Looked up without letter case, like every name under the program folder.
            bool found = false;
            for (const QString &entry : QDir(QStringLiteral(QX_PROGRAM_DIR)).entryList(QDir::Files))
                found = found || entry.compare(QString::fromStdString(r.patterns.front()), Qt::CaseInsensitive) == 0;
            EXPECT_TRUE(found) << "no file in the program folder for " << where(r);
            continue;
        }
        // References recognised as neck or ruler names must match library bitmap names; all others
        // must match program picture names.
        const std::vector<std::string> &names = isLibraryName(r) ? library : program;
        for (const std::string &p : r.patterns)
            EXPECT_GT(matches(p, names), 0) << "no picture matches " << p << " from " << where(r);
    }
    // The shell's image list alone names over thirty pictures.
    EXPECT_GE(refs.size(), 30u);
    // Records the counts in the test's output, so they can be seen without a failure.
    RecordProperty("references", static_cast<int>(refs.size()));
    RecordProperty("files", static_cast<int>(files.size()));
}

TEST(CodeReferences, FactoryInstrumentsNameNeckAndRulerPicturesTheirLibraryHolds)
{
    // The definitions give the names; the program upper-cases them and, at 120 dpi,
    // puts "120" before the extension. The reverse lookup also asks for
    // "<start fret>_" before the right-handed ruler name.
    int checked = 0;
    // Each factory definition is read as key = value lines; '#' lines and lines without '=' are
    // skipped.
    QDirIterator it(QStringLiteral(QX_SOURCE_DIR "/factory/instruments"), {QStringLiteral("*.txt")}, QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        std::map<std::string, std::string> keys;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            const int eq = line.indexOf(QLatin1Char('='));
            if (line.startsWith(QLatin1Char('#')) || eq < 0)
                continue;
            keys.emplace(line.left(eq).trimmed().toStdString(), line.mid(eq + 1).trimmed().toStdString());
        }
        // Definitions without a DLL key name no library and are not checked.
        if (!keys.count("DLL"))
            continue;
        const std::string code = keys["DLL"];
        qx::ResourceModule lib;
        // The library file is built from the DLL code: code X opens bin/qxidfX.dll under the
        // program folder.
        ASSERT_TRUE(lib.open(fs::path(QX_PROGRAM_DIR) / "bin" / ("qxidf" + code + ".dll")))
            << file.fileName().toStdString() << ": " << code;
        for (const char *key : {"InstrGraphic", "InstrGraphicLU", "InstrGraphicLD", "InstrGraphicRU",
                                "InstrGraphicRD", "RLInstrGraphicR", "RLInstrGraphicL"}) {
            ASSERT_TRUE(keys.count(key)) << file.fileName().toStdString() << " " << key;
            const std::string name = keys[key];
            ASSERT_GT(name.size(), 4u);
            // Inserts "120" before a four-character extension: "A.BMP" becomes "A120.BMP".
            const std::string name120 = name.substr(0, name.size() - 4) + "120" + name.substr(name.size() - 4);
            for (const std::string &n : {name, name120}) {
                EXPECT_TRUE(lib.contains("2", n)) << file.fileName().toStdString() << " " << key << " " << n;
                const auto bytes = lib.bytes("#2", n);
                EXPECT_TRUE(bytes && !qx::decodeBitmap(*bytes).isNull()) << code << " " << n;
                ++checked;
            }
            // Only the two ruler keys (prefix "RL") also need the "1_" variants.
            if (std::string(key).rfind("RL", 0) == 0) {
                // Start fret 1 shows the nut, for both hands.
                EXPECT_TRUE(lib.contains("2", "1_" + name)) << code << " 1_" << name;
                EXPECT_TRUE(lib.contains("2", "1_" + name120)) << code << " 1_" << name120;
            }
        }
    }
    // Each instrument checks 7 keys times 2 names = 14, so thirteen instruments give 182 checks.
    EXPECT_GE(checked, 13 * 14); // thirteen factory instruments
}
