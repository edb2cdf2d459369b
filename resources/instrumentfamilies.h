// The ten instrument resource libraries: which family each library code
// draws, and the neck each family's pictures are drawn for. The factory
// instrument definitions must agree with this table (string count, fret
// count and the "DLL" code), or the dots will not lie on the drawn strings.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx {

enum class InstrumentLook {
    AcousticGuitar, // rosewood board, bronze strings, spruce top with soundhole
    ElectricGuitar, // ebony board, nickel strings
    MapleGuitar,    // roasted maple board with black dots
    Bass,           // rosewood board, heavy roundwound strings
    Banjo,          // ebony board, diamond inlays, drum head
    Mandolin,       // doubled courses, spruce top
    Ukulele,        // nylon strings, koa body
};

struct InstrumentFamily {
    std::string code;        // library code: the file is bin/qxidf<code>.dll
    std::string name;        // what the pictures show
    std::string instruments; // the factory instruments meant to use it
    int strings = 6;         // string rows (a doubled course is one row)
    int frets = 22;          // NeckFretCount the pictures are drawn for
    InstrumentLook look = InstrumentLook::AcousticGuitar;
    bool doubledCourses = false;
    int shortString = 0;              // a string that starts up the neck (banjo's fifth), 0 for none
    int shortStringFirstFret = 0;     // its StringFirstFret
    std::vector<int> inlayFrets;      // position markers; 12 and 24 get two
    std::vector<int> rulerStartFrets; // start frets with a ruler of their own ("1_RL_RH.BMP")
};

const std::vector<InstrumentFamily> &instrumentFamilies();
const InstrumentFamily *findInstrumentFamily(std::string_view code);

// Every bitmap resource name a family's library holds, in upper case.
std::vector<std::string> instrumentBitmapNames(const InstrumentFamily &family);

// Whether a fret carries two position markers.
bool isDoubleInlay(int fret);

} // namespace qx
