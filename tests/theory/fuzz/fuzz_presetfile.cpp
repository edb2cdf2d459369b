// The diagram preset record from any bytes: reading never fails hard, and a
// record that reads writes back to bytes that read the same way again.
#include "theory/params.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    qx::DiagramParams params;
    if (!qx::decodeDiagramParams(bytes, params))
        return 0;
    std::string again;
    if (!qx::encodeDiagramParams(params, again))
        return 0;
    qx::DiagramParams second;
    if (!qx::decodeDiagramParams(again, second))
        std::abort();
    std::string third;
    if (!qx::encodeDiagramParams(second, third) || third != again)
        std::abort();
    return 0;
}
