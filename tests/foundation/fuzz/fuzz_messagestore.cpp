// GetEncMsg with any bytes as the message store and as a long-text file.
#include "foundation/messages.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto &s = qx::fuzz::setup();
    s.write("dat/qxmsg_1.bmi", data, size);
    s.write("dat/qx1002_1.ebm", data, size);
    auto ctx = s.context();
    (void)qx::GetEncMsg(*ctx, "1002");
    (void)qx::GetEncMsg(*ctx, "1001");
    return 0;
}
