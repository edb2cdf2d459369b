// A small voicing type for new logic that reads voicing texts: one fret per
// string, string 1 at index 0, muted strings marked. It converts exactly to
// and from the stored text (":6-1:53:42:30:21:10", string N first, "-1" not
// played), which stays the form at file and window edges.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// One token of a voicing text without its ":": the string's digit ("1".."9",
// "A".."C") and a whole fret, -1 (not played) to 99.
struct VoicingToken {
    int string = 0;
    int fret = 0;
};
std::optional<VoicingToken> ReadVoicingToken(std::string_view token);

class Voicing {
public:
    static constexpr int kMuted = -1;
    static constexpr int kMaxStrings = 12;
    static constexpr int kMaxFret = 99;

    Voicing() = default;
    // Frets of strings 1..n, 0-based; kMuted for a string not played.
    explicit Voicing(std::vector<int> frets) : m_frets(std::move(frets)) {}

    // The voicing of a text that its own text() gives back exactly: one
    // token per string from string N down to 1, nothing else. Anything
    // else (a missing or repeated string, a bad fret, "05", a trailing ":")
    // is no voicing.
    static std::optional<Voicing> parse(std::string_view text);
    std::string text() const;

    int stringCount() const { return static_cast<int>(m_frets.size()); }
    // index is 0-based: string index + 1.
    bool muted(int index) const { return fret(index) == kMuted; }
    int fret(int index) const { return m_frets.at(static_cast<size_t>(index)); }
    const std::vector<int> &frets() const { return m_frets; }

    bool operator==(const Voicing &) const = default;

private:
    std::vector<int> m_frets;
};

} // namespace qx
