// Questions the tests ask of what a recording surface drew: the operations
// of one kind that pass a test, the prints of one text, the lines along or
// across a place, and the surface's text extents.
#pragma once

#include "platform/recordingsurface.h"

#include <functional>
#include <string>
#include <vector>

namespace qx::test {

// The operations of one kind, in drawing order; with a test, those passing it.
std::vector<DrawOp> drawn(const RecordingSurface &surface, DrawOp::Kind kind,
                          const std::function<bool(const DrawOp &)> &keep = {});
// Prints of one text, in drawing order.
std::vector<DrawOp> printsOf(const RecordingSurface &surface, const std::string &text);
// Lines running down at x, in drawing order.
std::vector<DrawOp> linesDownAt(const RecordingSurface &surface, double x);
// The first of them, in the surface's record; null when there is none.
const DrawOp *firstLineDownAt(const RecordingSurface &surface, double x);
// Lines lying across at height y (not those of no width), in drawing order.
std::vector<DrawOp> linesAcrossAt(const RecordingSurface &surface, double y);

// Width and height of a text on the recording surface: 10 twips per point
// per character, 24 twips per point per line.
inline double tw(const std::string &text, double pt)
{
    return static_cast<double>(text.size()) * 10.0 * pt;
}
inline double th(double pt)
{
    return 24.0 * pt;
}

} // namespace qx::test
