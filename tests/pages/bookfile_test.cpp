// The chord book file: records written in list order, found and missing
// pages, rejected and damaged files.
#include "pages/file/bookfile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qx {
namespace {

// Pages that exist, by program-relative path.
struct Shelf {
    // The files here are program-relative paths with backslashes, such as
    // "\\Books\\Pages\\Chord\\Blues.vzc".
    std::set<std::string> files;
    std::function<bool(const std::string &)> exists() const
    {
        // The lambda captures this, so the Shelf must outlive every call made through it.
        return [this](const std::string &p) { return files.count(p) != 0; };
    }
};

TEST(BookFile, RecordsComeInListOrderWithTheirExtensions)
{
    BookLists lists;
    // The blank name is left out, " Jazz " is trimmed, and "Folk.vzc" gets a second extension.
    lists.List1 = {"Blues", " Jazz ", "", "Folk.vzc"};
    // Both forms of the missing mark, "  -Missing!" and "  - Missing!", are stripped before the
    // extension is added.
    lists.List3 = {"Gone  -Missing!"};
    lists.List2 = {"Song1"};
    lists.List4 = {"Lost  - Missing!"};
    EXPECT_EQ(BookFileText(lists), "1\r\n"
                                   "2,\"Blues.vzc\"\r\n"
                                   "2,\"Jazz.vzc\"\r\n"
                                   // The lists hold names without their extension:
                                   // "Folk.vzc" is the page "Folk.vzc.vzc".
                                   "2,\"Folk.vzc.vzc\"\r\n"
                                   "2,\"Gone.vzc\"\r\n"
                                   "3,\"Song1.vzs\"\r\n"
                                   "3,\"Lost.vzs\"\r\n");
    // Empty lists give only the header record.
    EXPECT_EQ(BookFileText(BookLists{}), "1\r\n");
}

TEST(BookFile, FoundAndMissingPagesGoToTheirListsAndSaveBackTheSame)
{
    Shelf shelf;
    shelf.files = {"\\Books\\Pages\\Chord\\Blues.vzc", "\\Books\\Pages\\Song\\Verse.vzs"};
    // NoExt has no extension, so it is not found under its own name. It is listed missing and
    // saved back as NoExt.vzc.
    const std::string text = "1\r\n2,\"Blues.vzc\"\r\n2,\"Gone.vzc\"\r\n2,\"NoExt\"\r\n3,\"Verse.vzs\"\r\n"
                             "3,\"Lost.vzs\"\r\n";
    BookLists lists;
    const BookReadResult res = ParseBookText(text, shelf.exists(), lists);
    EXPECT_TRUE(res.complete);
    EXPECT_EQ(res.message, "");
    EXPECT_EQ(lists.List1, (std::vector<std::string>{"Blues"}));
    EXPECT_EQ(lists.List3, (std::vector<std::string>{"Gone  -Missing!", "NoExt  -Missing!"}));
    EXPECT_EQ(lists.List2, (std::vector<std::string>{"Verse"}));
    EXPECT_EQ(lists.List4, (std::vector<std::string>{"Lost  - Missing!"}));
    EXPECT_EQ(BookFileText(lists), "1\r\n2,\"Blues.vzc\"\r\n2,\"Gone.vzc\"\r\n2,\"NoExt.vzc\"\r\n"
                                   "3,\"Verse.vzs\"\r\n3,\"Lost.vzs\"\r\n");
}

TEST(BookFile, RejectedAndDamagedFilesKeepWhatWasReadAndSayWhy)
{
    // listed counts the List3 entries. The shelf is empty in every case, so each entry read is a
    // missing chord page.
    struct Case {
        const char *what;
        std::string text;
        std::string message;
        size_t listed;
        bool complete;
    };
    const std::vector<Case> cases = {
        {"only the first record", "1\r\n", "", 0, true},
        {"first record 2", "2\r\n2,\"A.vzc\"\r\n", "Not a Book file, or book file is corrupt.", 0, false},
        {"a second kind 1", "1\r\n2,\"A.vzc\"\r\n1\r\n", "Not a Book file, or book file is corrupt.", 1, false},
        {"kind 4 and a name", "1\r\n2,\"A.vzc\"\r\n4,\"X.vzx\"\r\n2,\"B.vzc\"\r\n",
         "Unknown file type or file corrupt.", 1, false},
        {"kind 4 alone", "1\r\n2,\"A.vzc\"\r\n4\r\n2,\"B.vzc\"\r\n", "", 2, true},
        {"name missing at the end", "1\r\n2,\"A.vzc\"\r\n2\r\n", "Error:  62 - Input past end of file", 1, false},
        {"quoted kind", "1\r\n\"2\",\"A.vzc\"\r\n", "Error:  13 - Type mismatch", 0, false},
        {"empty file", "", "Error:  62 - Input past end of file", 0, false},
    };
    // Without the first record 1 there is no book at all.
    const std::set<std::string> noBook = {"first record 2", "empty file"};
    // Every case gets fresh lists and an empty shelf, so no case sees another's entries.
    for (const Case &c : cases) {
        BookLists lists;
        Shelf shelf;
        const BookReadResult res = ParseBookText(c.text, shelf.exists(), lists);
        EXPECT_EQ(res.notABook, noBook.count(c.what) != 0) << c.what;
        EXPECT_EQ(res.message, c.message) << c.what;
        EXPECT_EQ(res.complete, c.complete) << c.what;
        EXPECT_EQ(lists.List3.size(), c.listed) << c.what;
    }
}

TEST(BookFile, NamesThatAreNotOneFileNameAreSkipped)
{
    Shelf shelf;
    BookLists lists;
    // Five of the six names are rejected: a path with folders, a backslash, a control byte, a name
    // made only of dots, and a blank name. " Fine .vzc" is trimmed to Fine.
    const std::string text = std::string("1\r\n2,\"../../etc/passwd\"\r\n2,\"a\\b.vzc\"\r\n2,\"x\x01y.vzc\"\r\n") +
                             "2,\"..vzc\"\r\n2,\"  .vzc\"\r\n2,\" Fine .vzc\"\r\n";
    const BookReadResult res = ParseBookText(text, shelf.exists(), lists);
    EXPECT_TRUE(res.complete);
    EXPECT_EQ(res.leftOut, 5);
    EXPECT_TRUE(lists.List1.empty());
    EXPECT_EQ(lists.List3, (std::vector<std::string>{"Fine  -Missing!"}));
}

// The read stops at kMaxBookRecords records, however long the text.
TEST(BookFile, ReadingStopsAtTheRecordBound)
{
    std::string text = "1\r\n";
    for (int i = 0; i < 300000; ++i)
        text += "2,\"P" + std::to_string(i) + ".vzc\"\r\n";
    Shelf shelf;
    int asked = 0;
    BookLists lists;
    // The counter records each existence check. The text has 300,000 records, so the count shows
    // that no lookups happen past the bound.
    const BookReadResult res = ParseBookText(
        text,
        [&](const std::string &) {
            ++asked;
            return false;
        },
        lists);
    EXPECT_FALSE(res.complete);
    EXPECT_TRUE(res.bounded);
    EXPECT_EQ(static_cast<int32_t>(lists.List3.size()), kMaxBookRecords - 1);
    // One lookup for each listed entry. The header is the record that makes up the bound of
    // kMaxBookRecords.
    EXPECT_EQ(asked, kMaxBookRecords - 1);
    // Exactly at the bound the book is whole.
    std::string full = "1\r\n";
    for (int i = 1; i < kMaxBookRecords; ++i)
        full += "2,\"P" + std::to_string(i) + ".vzc\"\r\n";
    BookLists fullLists;
    const BookReadResult whole = ParseBookText(full, shelf.exists(), fullLists);
    EXPECT_TRUE(whole.complete);
    EXPECT_FALSE(whole.bounded);
}

TEST(BookFile, ExtensionsAreMatchedWithoutRegardToLetterCase)
{
    Shelf shelf;
    // The shelf holds the upper-case name, so the upper-case extension in the book must still lead
    // to this file.
    shelf.files = {"\\Books\\Pages\\Chord\\Loud.VZC"};
    BookLists lists;
    ParseBookText("1\r\n2,\"Loud.VZC\"\r\n", shelf.exists(), lists);
    EXPECT_EQ(lists.List1, (std::vector<std::string>{"Loud"}));
    // The extension is written back in lower case.
    EXPECT_EQ(BookFileText(lists), "1\r\n2,\"Loud.vzc\"\r\n");
}

// A page whose own name ends like an extension ("Take.vzc.vzc") keeps it
// through a save and a read, found or missing.
TEST(BookFile, ANameEndingLikeAnExtensionSurvivesARoundTrip)
{
    Shelf shelf;
    // Only Take.vzc.vzc exists, so Gone.vzc.vzc checks the same rule on a missing entry.
    shelf.files = {"\\Books\\Pages\\Chord\\Take.vzc.vzc"};
    const std::string text = "1\r\n2,\"Take.vzc.vzc\"\r\n2,\"Gone.vzc.vzc\"\r\n";
    BookLists lists;
    ASSERT_TRUE(ParseBookText(text, shelf.exists(), lists).complete);
    EXPECT_EQ(lists.List1, (std::vector<std::string>{"Take.vzc"}));
    EXPECT_EQ(lists.List3, (std::vector<std::string>{"Gone.vzc  -Missing!"}));
    EXPECT_EQ(BookFileText(lists), text);
    BookLists again;
    // A second read of the saved text must give the same lists, so the double extension is never
    // lost or doubled.
    ParseBookText(BookFileText(lists), shelf.exists(), again);
    EXPECT_EQ(again.List1, lists.List1);
    EXPECT_EQ(again.List3, lists.List3);
}

} // namespace
} // namespace qx
