/*
 * Filters the surface's operation record by kind and by exact coordinates, keeping drawing order.
 */
#include "tests/common/recordeddrawing.h"

namespace qx::test {

std::vector<DrawOp> drawn(const RecordingSurface &surface, DrawOp::Kind kind,
                          const std::function<bool(const DrawOp &)> &keep)
{
    std::vector<DrawOp> out;
    // An empty keep passes every operation of the kind.
    for (const DrawOp &op : surface.ops)
        if (op.kind == kind && (!keep || keep(op)))
            out.push_back(op);
    return out;
}

std::vector<DrawOp> printsOf(const RecordingSurface &surface, const std::string &text)
{
    return drawn(surface, DrawOp::Print, [&](const DrawOp &op) { return op.text == text; });
}

std::vector<DrawOp> linesDownAt(const RecordingSurface &surface, double x)
{
    // Equality is exact, so a line at x plus a rounding error is missed; a zero-length line at x
    // counts.
    return drawn(surface, DrawOp::Line, [x](const DrawOp &op) { return op.x1 == x && op.x2 == x; });
}

const DrawOp *firstLineDownAt(const RecordingSurface &surface, double x)
{
    for (const DrawOp &op : surface.ops)
        if (op.kind == DrawOp::Line && op.x1 == x && op.x2 == x)
            return &op;
    // The pointer points into surface.ops and is good only while that record is unchanged.
    return nullptr;
}

std::vector<DrawOp> linesAcrossAt(const RecordingSurface &surface, double y)
{
    // x1 != x2 drops zero-width lines, which would also count as running down.
    return drawn(surface, DrawOp::Line, [y](const DrawOp &op) { return op.y1 == y && op.y2 == y && op.x1 != op.x2; });
}

} // namespace qx::test
