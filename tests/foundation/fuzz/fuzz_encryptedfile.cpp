// ReadEncryptedFile on any file content (hex text or not).
#include "foundation/rc4file.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto &s = qx::fuzz::setup();
    // Each input overwrites the same file; the setup and its folders last for the whole run.
    s.write("dat/wdw.ebf", data, size);
    auto ctx = s.context();
    try {
        // Only RuntimeError is caught, so any other exception reaches the fuzzer.
        const std::string plain = qx::ReadEncryptedFile(*ctx, "\\dat\\wdw.ebf", "fQXMain");
        std::string tag = "a";
        (void)qx::GetTagValue(plain, tag);
    } catch (const qx::RuntimeError &) {
    }
    return 0;
}
