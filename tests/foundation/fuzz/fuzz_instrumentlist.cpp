// ReadInstrumentList and GetInstrumentName on any plain text of the list
// (enciphered here so that the parser sees the input itself).
#include "foundation/instruments.h"
#include "foundation/rc4file.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto &s = qx::fuzz::setup();
    const std::string plain(reinterpret_cast<const char *>(data), size);
    s.write("Instruments/InstList.dat",
            qx::EncryptToHexText(plain.empty() ? std::string(" ") : plain, qx::kDefaultDataFilePassword));
    auto ctx = s.context();
    try {
        qx::ReadInstrumentList(*ctx);
        for (int16_t id = -1; id < 4; ++id)
            (void)qx::GetInstrumentName(*ctx, id);
    } catch (const qx::RuntimeError &) {
    }
    return 0;
}
