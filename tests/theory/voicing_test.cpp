#include "theory/voicing.h"

#include <gtest/gtest.h>

using namespace qx;

namespace {

constexpr int X = Voicing::kMuted;

} // namespace

// Open C on a guitar: strings 6..1 are muted, fret 3, 2, 0, 1, 0.
TEST(Voicing, ReadsAndWritesTheStoredText)
{
    const struct {
        const char *text;
        std::vector<int> frets; // string 1 first
    } cases[] = {
        {":6-1:53:42:30:21:10", {0, 1, 0, 2, 3, X}},
        {":10", {0}},
        {":4-1:3-1:2-1:1-1", {X, X, X, X}},
        {":612:514:414:313:212:112", {12, 12, 13, 14, 14, 12}},
        {":C0:B0:A0:92:83:799:6-1:55:44:33:23:10", {0, 3, 3, 4, 5, X, 99, 3, 2, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        const auto v = Voicing::parse(c.text);
        ASSERT_TRUE(v) << c.text;
        EXPECT_EQ(v->frets(), c.frets) << c.text;
        EXPECT_EQ(v->text(), c.text);
        EXPECT_EQ(Voicing(c.frets).text(), c.text);
    }
    const Voicing open = *Voicing::parse(":6-1:53:42:30:21:10");
    EXPECT_EQ(open.stringCount(), 6);
    EXPECT_TRUE(open.muted(5));
    EXPECT_FALSE(open.muted(0));
    EXPECT_EQ(open.fret(4), 3);
}

TEST(Voicing, RefusesTextsItCouldNotWriteBack)
{
    for (const char *text : {
             "",                                        // nothing
             ":",                                       // no token
             "6-1:53:42:30:21:10",                      // no leading ":"
             ":6-1:53:42:30:21:10:",                    // a trailing ":"
             ":53:6-1:42:30:21:10",                     // strings out of order
             ":6-1:53:42:21:10",                        // string 3 missing
             ":6-1:53:42:30:21",                        // string 1 missing
             ":53:53:42:30:21:10",                      // string 5 twice, 6 missing
             ":6-2:53:42:30:21:10",                     // a fret below "not played"
             ":6100:53:42:30:21:10",                    // a fret beyond 99
             ":605:53:42:30:21:10",                     // a leading zero
             ":6-0:53:42:30:21:10",                     // minus zero
             ":6+3:53:42:30:21:10",                     // a sign
             ":6 3:53:42:30:21:10",                     // a blank
             ":6:53:42:30:21:10",                       // a string without its fret
             ":D0:C0:B0:A0:90:80:70:60:50:40:30:20:10", // thirteen strings
             ":a0:90:80:70:60:50:40:30:20:10",          // a lower-case digit
         })
        EXPECT_FALSE(Voicing::parse(text)) << text;
}

TEST(Voicing, OneTokenAlone)
{
    const auto t = ReadVoicingToken("A12");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->string, 10);
    EXPECT_EQ(t->fret, 12);
    EXPECT_EQ(ReadVoicingToken("6-1")->fret, X);
    EXPECT_FALSE(ReadVoicingToken("0-1"));
    EXPECT_FALSE(ReadVoicingToken("1"));
    EXPECT_FALSE(ReadVoicingToken("1x"));
}
