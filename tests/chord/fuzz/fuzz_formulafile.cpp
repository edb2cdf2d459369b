// ReadEFormulaFile on any field texts (scrambled here so that the parser sees
// the input itself; "," in the input ends a field). An input starting with
// "!" is written raw instead. The table must stay consistent whatever it read.
#include "chord/formula.h"
#include "foundation/scrambler.h"
#include "tests/foundation/fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto &s = qx::fuzz::setup();
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::string bytes;
    if (!input.empty() && input[0] == '!') {
        bytes = input.substr(1);
    } else {
        qx::FieldStreamWriter w(qx::ReseedMode::RealValue);
        for (size_t p = 0; p < input.size(); p += 30000)
            w.put(input.substr(p, 30000));
        bytes = w.bytes();
    }
    s.write("dat/qxcf.dat", bytes);
    auto ctx = s.context();
    qx::FormulaTable table;
    int progress = 0;
    qx::ReadEFormulaFile(*ctx, table, [&] { ++progress; });
    if (table.FormulaCount < 0 || table.Records.size() < static_cast<size_t>(table.FormulaCount) + 1)
        std::abort();
    // The index and the plain scan must agree on what was read.
    for (int i = 1; i < table.FormulaCount; ++i) {
        const std::string &enc = table.Records[static_cast<size_t>(i)].Encoding;
        if (table.findByEncoding(enc, true) != table.scanByEncoding(enc, true))
            std::abort();
    }
    return 0;
}
