// The real search against the plain one on random shapes: the same rows,
// the same multiplicity, the same find order.
#include "tests/reverselookup/oracle.h"
#include "tests/reverselookup/revfixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace qx;
using namespace qx::test::rev;

namespace {

#ifdef QX_LONG_FUZZ
constexpr int kShapes = 60000;
#else
constexpr int kShapes = 2500;
#endif

// A random instrument, tuning, capo and shape; the pitches drawn from a few
// pitch classes so that the plain search stays quick, now and then from all.
RevSearchInput randomShape(std::mt19937 &rng)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    RevSearchInput in;
    const int n = pick(4, 12);
    in.stringCount = n;
    std::vector<int> pool(static_cast<size_t>(pick(1, pick(0, 9) == 0 ? 9 : 5)));
    for (int &p : pool)
        p = pick(0, 11);
    const int startFret = pick(1, 15);
    const int capoFret = pick(0, 3) == 0 ? pick(1, 9) : 0;
    std::array<int16_t, 13> open{};
    for (int s = 1; s <= n; ++s) {
        RevStringState st;
        st.tuningNote = pick(28, 76);
        st.firstFret = pick(0, 7) == 0 ? pick(1, 5) : 0;
        st.capo = capoFret > st.firstFret ? capoFret : 0;
        open[static_cast<size_t>(s)] = static_cast<int16_t>(st.tuningNote);
        int mark = pick(-1, kRevRows);
        // Keep to the pool: retune the string so that the mark sounds one of its classes.
        const int pitch = RevMarkPitch(mark, startFret, st);
        if (pitch >= 0) {
            const int want = pool[static_cast<size_t>(pick(0, static_cast<int>(pool.size()) - 1))];
            st.tuningNote += ((want - pitch % 12) + 12) % 12;
            open[static_cast<size_t>(s)] = static_cast<int16_t>(st.tuningNote);
            in.pitches[static_cast<size_t>(s)] = RevMarkPitch(mark, startFret, st);
            in.names[static_cast<size_t>(s)] = RevPitchLabel(noteTables(), in.pitches[static_cast<size_t>(s)]);
        }
    }
    OrderStringsLowToHigh(open, n, in.lowToHigh);
    in.bassStringCount = pick(0, n);
    in.options = {pick(0, 1) == 1, pick(0, 1) == 1, pick(0, 1) == 1};
    return in;
}

} // namespace

TEST(RevOracle, TheSearchFindsWhatThePlainSearchFindsInItsOrder)
{
    std::mt19937 rng(20261213);
    int rowsCompared = 0;
    for (int k = 0; k < kShapes; ++k) {
        const RevSearchInput in = randomShape(rng);
        const OracleResult want = OracleSearch(shippedTable(), noteTables(), in);
        const RevSearchResult got = RevSearch(shippedTable(), noteTables(), in);
        ASSERT_EQ(got.bassString, want.bassString) << "shape " << k;
        ASSERT_EQ(got.bassNote, want.bassNote) << "shape " << k;
        ASSERT_EQ(got.rows.size(), want.rows.size()) << "shape " << k;
        for (size_t i = 0; i < got.rows.size(); ++i) {
            const RevRow &r = got.rows[i];
            ASSERT_EQ((OracleRow{r.formula, r.rec.Root, r.rec.Encoding, r.noRoot}), want.rows[i])
                << "shape " << k << " row " << i;
            ASSERT_EQ(r.find, static_cast<int>(i));
        }
        rowsCompared += static_cast<int>(got.rows.size());
    }
    // The shapes must reach the table: most find something.
    EXPECT_GT(rowsCompared, kShapes);
    RecordProperty("rows", rowsCompared);
}
