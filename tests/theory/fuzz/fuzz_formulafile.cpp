// ReadEFormulaFile on any field texts (scrambled here so that the parser sees
// the input itself; "," in the input ends a field). An input starting with
// "!" is written raw instead. The table must stay consistent whatever it read.
#include "theory/encoding.h"
#include "theory/formula.h"
#include "foundation/scrambler.h"
#include "tests/foundation/fuzz/fuzzsupport.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto &s = qx::fuzz::setup();
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::string bytes;
    if (!input.empty() && input[0] == '!') {
        bytes = input.substr(1);
    } else {
        qx::FieldStreamWriter w(qx::ReseedMode::RealValue);
        for (size_t p = 0; p < input.size(); p += 30000)
            w.put(input.substr(p, 30000));
        bytes = w.bytes();
    }
    s.write("dat/qxcf.dat", bytes);
    auto ctx = s.context();
    qx::FormulaTable table;
    int progress = 0;
    qx::ReadEFormulaFile(*ctx, table, [&] { ++progress; });
    if (table.FormulaCount < 0 || table.Records.size() < static_cast<size_t>(table.FormulaCount) + 1)
        std::abort();

    // The index and a plain scan must agree on what was read. A count of a
    // few bytes can claim 32767 records, so the scan is one pass for all the
    // encodings at once, not one per record: a record can only match an
    // encoding it lists as a whole item, so each record is asked, with the
    // plain matcher, about its own items alone.
    std::unordered_map<std::string_view, int> firstMatch; // encoding -> record, 0 for none
    for (int i = 1; i < table.FormulaCount; ++i)
        firstMatch.emplace(table.Records[static_cast<size_t>(i)].Encoding, 0);
    for (int n = 1; n < table.FormulaCount; ++n) {
        const std::string_view list = table.Records[static_cast<size_t>(n)].Encodings;
        for (size_t start = 0; start <= list.size();) {
            const size_t colon = std::min(list.find(':', start), list.size());
            const auto it = firstMatch.find(list.substr(start, colon - start));
            if (it != firstMatch.end() && it->second == 0 && qx::EncodingMatchesList(it->first, true, list))
                it->second = n;
            start = colon + 1;
        }
    }
    for (const auto &[encoding, first] : firstMatch)
        if (table.findByEncoding(encoding, true) != first)
            std::abort();
    // The table's own scan, on as many encodings as keeps the whole check
    // linear in the records.
    int scans = 0;
    for (const auto &[encoding, first] : firstMatch) {
        if (++scans > 4)
            break;
        if (table.scanByEncoding(encoding, true) != first)
            std::abort();
    }
    return 0;
}
