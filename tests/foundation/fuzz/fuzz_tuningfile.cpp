// ReadETuningFile on any field texts of the factory file and the user file
// (scrambled here so that the parser sees the input itself; "," in the
// input ends a field). An input starting with "!" is written raw instead.
#include "foundation/scrambler.h"
#include "foundation/tunings.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto &s = qx::fuzz::setup();
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t cut = input.find('|');
    const std::string factory = input.substr(0, cut);
    const std::string user = cut == std::string::npos ? std::string() : input.substr(cut + 1);
    auto encode = [](const std::string &plain) {
        if (!plain.empty() && plain[0] == '!')
            return plain.substr(1);
        qx::FieldStreamWriter w(qx::ReseedMode::WholeNumber);
        for (size_t p = 0; p < plain.size(); p += 30000)
            w.put(plain.substr(p, 30000));
        return w.bytes();
    };
    s.write("Instruments/Guitar - 6 String/Tunings.dat", encode(factory));
    s.write("Instruments/Guitar - 6 String/udTunings.dat", encode(user));
    auto ctx = s.context();
    ctx->CurrentInstrument = "Guitar - 6 String";
    ctx->NumStrings = 6;
    qx::ReadETuningFile(*ctx, qx::FactoryTuningPath("Guitar - 6 String"));
    if (ctx->TuningTable.size() != static_cast<size_t>(ctx->TuningCount) + 1 || ctx->UserTuningCount < 0 ||
        ctx->UserTuningCount > ctx->TuningCount)
        std::abort();
    return 0;
}
