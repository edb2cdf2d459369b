// Every picture name the program asks for resolves: the table the code names
// its pictures through, completed in each way the code completes a name,
// against the program's own pictures, the neck and ruler pictures of the
// instrument libraries and the files of the program folder; and the names
// the factory instruments give.
#include "platform/resourcemodule.h"
#include "resources/instrumentfamilies.h"
#include "resources/picturenames.h"
#include "resources/pictures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The 37 interval labels of the formula bar, unison to sharp thirteenth.
const std::vector<std::string> kIntervals{"1",   "#1",  "b2", "2",   "#2",  "b3",  "3",  "#3",  "b4",  "4",
                                          "#4",  "b5",  "5",  "#5",  "b6",  "6",   "#6", "bb7", "b7",  "7",
                                          "#7",  "8",   "b9", "9",   "#9",  "b10", "10", "#10", "b11", "11",
                                          "#11", "b12", "12", "#12", "b13", "13",  "#13"};

// The seven letters with no accidental, sharp, double sharp, flat, double flat.
std::vector<std::string> noteNames()
{
    std::vector<std::string> notes;
    for (char letter : std::string("ABCDEFG"))
        for (const char *accidental : {"", "#", "##", "b", "bb"})
            notes.push_back(std::string(1, letter) + accidental);
    return notes;
}

enum class Where { Program, Library, ProgramFolder };

Where whereOf(qx::PictureForm form)
{
    switch (form) {
    case qx::PictureForm::LibraryDpiBmp:
    case qx::PictureForm::LibraryDpiInside: return Where::Library;
    case qx::PictureForm::ProgramFile: return Where::ProgramFolder;
    default: return Where::Program;
    }
}

// Every name an entry gives, completed as its form says.
std::vector<std::string> namesOf(const qx::PictureName &entry)
{
    const std::string n = entry.name;
    const std::vector<std::string> dpis{"", "120"};
    std::vector<std::string> out;
    switch (entry.form) {
    case qx::PictureForm::Whole: out.push_back(n); break;
    case qx::PictureForm::DpiBefore:
        for (const std::string &dpi : dpis)
            out.push_back(dpi + n);
        break;
    case qx::PictureForm::SpanDpiAfter:
        for (int span = 1; span <= 6; ++span)
            for (const std::string &dpi : dpis)
                out.push_back(n + std::to_string(span) + dpi);
        break;
    case qx::PictureForm::OrientationBefore:
        for (const char *o : {"RU", "RD", "LU", "LD"})
            out.push_back(o + n);
        break;
    case qx::PictureForm::Step:
        for (int step = 1; step <= 16; ++step)
            out.push_back(n + std::to_string(step));
        break;
    case qx::PictureForm::State:
        for (const char *state : {"", "_o", "_d"})
            out.push_back(n + state);
        break;
    case qx::PictureForm::Label:
        for (const std::string &label : kIntervals)
            out.push_back(qx::dotPictureName(entry.id, label));
        [[fallthrough]];
    case qx::PictureForm::NoteLabel:
        for (const std::string &note : noteNames())
            out.push_back(qx::dotPictureName(entry.id, note));
        break;
    case qx::PictureForm::LibraryDpiBmp:
        for (const std::string &dpi : dpis)
            out.push_back(n + dpi + ".bmp");
        break;
    case qx::PictureForm::LibraryDpiInside:
        out.push_back(n);
        out.push_back(n.substr(0, n.size() - 4) + "120" + n.substr(n.size() - 4));
        break;
    case qx::PictureForm::ProgramFile:
        // A program folder path: "\" and the file's name.
        out.push_back(n.substr(n.rfind('\\') + 1));
        break;
    }
    return out;
}

std::set<QString> libraryNames()
{
    std::set<QString> names;
    for (const qx::InstrumentFamily &f : qx::instrumentFamilies())
        for (const std::string &n : qx::instrumentBitmapNames(f))
            names.insert(QString::fromStdString(n).toUpper());
    return names;
}

// Looked up without letter case, like every name under the program folder.
bool inProgramFolder(const std::string &file)
{
    for (const QString &entry : QDir(QStringLiteral(QX_PROGRAM_DIR)).entryList(QDir::Files))
        if (entry.compare(QString::fromStdString(file), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

TEST(PictureNames, EveryNameTheCodeAsksForResolves)
{
    const std::set<QString> library = libraryNames();
    size_t checked = 0;
    for (const qx::PictureName &entry : qx::kPictureNames) {
        const std::vector<std::string> names = namesOf(entry);
        ASSERT_FALSE(names.empty()) << entry.name;
        for (const std::string &name : names) {
            switch (whereOf(entry.form)) {
            case Where::Program:
                EXPECT_TRUE(qx::hasProgramPicture(name)) << "no picture " << name << " for " << entry.name;
                break;
            case Where::Library:
                EXPECT_TRUE(library.count(QString::fromStdString(name).toUpper()))
                    << "no library bitmap " << name << " for " << entry.name;
                break;
            case Where::ProgramFolder:
                EXPECT_TRUE(inProgramFolder(name)) << "no file in the program folder for " << entry.name;
                break;
            }
            ++checked;
        }
    }
    RecordProperty("names", static_cast<int>(checked));
}

TEST(PictureNames, FormsCompleteNamesAsTheCodeDoes)
{
    // What the windows ask for at 120 dpi, in the right-handed, upright
    // orientation, with the widest chord window, pointed at, on the last fade step.
    struct Case {
        qx::Pic id;
        std::string asked;
    };
    const Case cases[] = {
        {qx::Pic::lblCapo1, "120lblCapo1.bmp"},
        {qx::Pic::FretSlider, "FretSlider6120"},
        {qx::Pic::CapoMenu, "RUcs0.bmp"},
        {qx::Pic::fade_, "fade_16"},
        {qx::Pic::up, "up_o"},
        {qx::Pic::Dot, "Dot#11.bmp"},
        {qx::Pic::rhtDot, "rhtDotG#.bmp"},
        {qx::Pic::neckLD, "neckLD120.bmp"},
        {qx::Pic::RL_RH, "RL_RH120.BMP"},
        {qx::Pic::Banner, "quexel_3.bmp"},
    };
    for (const Case &c : cases) {
        const std::vector<std::string> names = namesOf(qx::kPictureNames[static_cast<size_t>(c.id)]);
        EXPECT_NE(std::find(names.begin(), names.end(), c.asked), names.end()) << c.asked;
    }
    // A root is asked for by note name only.
    const std::vector<std::string> roots = namesOf(qx::kPictureNames[static_cast<size_t>(qx::Pic::rDot)]);
    EXPECT_EQ(std::find(roots.begin(), roots.end(), "rDot3.bmp"), roots.end());
    EXPECT_EQ(roots.size(), 35u);
}

TEST(PictureNames, FactoryInstrumentsNameNeckAndRulerPicturesTheirLibraryHolds)
{
    // The definitions give the names; the program upper-cases them and, at 120 dpi,
    // puts "120" before the extension. The reverse lookup also asks for
    // "<start fret>_" before the right-handed ruler name.
    int checked = 0;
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
        if (!keys.count("DLL"))
            continue;
        const std::string code = keys["DLL"];
        qx::ResourceModule lib;
        ASSERT_TRUE(lib.open(fs::path(QX_PROGRAM_DIR) / "bin" / ("qxidf" + code + ".dll")))
            << file.fileName().toStdString() << ": " << code;
        for (const char *key : {"InstrGraphic", "InstrGraphicLU", "InstrGraphicLD", "InstrGraphicRU", "InstrGraphicRD",
                                "RLInstrGraphicR", "RLInstrGraphicL"}) {
            ASSERT_TRUE(keys.count(key)) << file.fileName().toStdString() << " " << key;
            const std::string name = keys[key];
            ASSERT_GT(name.size(), 4u);
            const std::string name120 = name.substr(0, name.size() - 4) + "120" + name.substr(name.size() - 4);
            for (const std::string &n : {name, name120}) {
                EXPECT_TRUE(lib.contains("2", n)) << file.fileName().toStdString() << " " << key << " " << n;
                const auto bytes = lib.bytes("#2", n);
                EXPECT_TRUE(bytes && !qx::decodeBitmap(*bytes).isNull()) << code << " " << n;
                ++checked;
            }
            if (std::string(key).rfind("RL", 0) == 0) {
                // Start fret 1 shows the nut, for both hands.
                EXPECT_TRUE(lib.contains("2", "1_" + name)) << code << " 1_" << name;
                EXPECT_TRUE(lib.contains("2", "1_" + name120)) << code << " 1_" << name120;
            }
        }
    }
    EXPECT_GE(checked, 13 * 14); // thirteen factory instruments
}
