// InitInstrument on any plain text of an instrument definition, with the
// guitar's definition missing (so every fallback runs).
#include "foundation/instruments.h"
#include "foundation/rc4file.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto &s = qx::fuzz::setup();
    std::filesystem::create_directories(s.program / "Instruments" / "Fuzz");
    const std::string plain(reinterpret_cast<const char *>(data), size);
    s.write("Instruments/Fuzz/Instr.dat",
            qx::EncryptToHexText(plain.empty() ? std::string(" ") : plain, qx::kDefaultDataFilePassword));
    auto ctx = s.context();
    ctx->CurrentInstrument = "Fuzz";
    qx::InitInstrument(*ctx, nullptr, ctx->StringFirstFret);
    if (ctx->NumStrings < 1 || ctx->NumStrings > qx::kMaxStrings || ctx->NeckFretCount < 1 ||
        ctx->NeckFretCount > qx::kMaxNeckFrets)
        std::abort();
    return 0;
}
