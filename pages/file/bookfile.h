// The chord book file: the record 1, then one record per page (2 and a
// chord page name, 3 and a song page name), written and read as delimited
// text with the names quoted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qx {

inline constexpr char kBookFolder[] = "\\Books";
inline constexpr char kBookExtension[] = ".vzb";
inline constexpr char kSongFolder[] = "\\Books\\Pages\\Song";
inline constexpr char kSongExtension[] = ".vzs";
inline constexpr char kChordPageMissing[] = "  -Missing!";
inline constexpr char kSongPageMissing[] = "  - Missing!";
// The records a book is read for: more than a person can use in the book
// window. A longer book is read that far and never written over.
inline constexpr int32_t kMaxBookRecords = 2000;
// The bytes read of a book file: room for kMaxBookRecords long names.
inline constexpr size_t kMaxBookBytes = 1u << 20;

// The book window's four lists.
struct BookLists {
    std::vector<std::string> List1; // chord pages found, without ".vzc"
    std::vector<std::string> List2; // song pages found, without ".vzs"
    std::vector<std::string> List3; // chord pages missing, name + "  -Missing!"
    std::vector<std::string> List4; // song pages missing, name + "  - Missing!"
};

// The book file's text for the lists, in the order found, missing, songs.
std::string BookFileText(const BookLists &lists);

struct BookReadResult {
    // False when the read stopped early (the message tells why).
    bool complete = true;
    std::string message;
    int32_t errNumber = 0;
    std::string errDescription;
    // The first record is not the number 1: no book at all.
    bool notABook = false;
    // Entries whose name is not one file name (not listed).
    int32_t leftOut = 0;
    // The read stopped at kMaxBookRecords records.
    bool bounded = false;
};

// Reads a book file's text into the lists (appending). exists tells whether
// a program-relative page path names a file. A name that is not one file
// name is left out (counted). At most kMaxBookRecords records are read.
BookReadResult ParseBookText(const std::string &text, const std::function<bool(const std::string &)> &exists,
                             BookLists &lists);

} // namespace qx
