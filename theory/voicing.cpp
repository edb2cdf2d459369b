/*
 * Converts between a voicing text and the Voicing type. ReadVoicingToken reads one token, without
 * its ":", into a string number and a fret. parse splits the text at each ":" and requires the
 * tokens to name strings N down to 1 in that order. text() writes the frets back the same way, and
 * parse accepts a text only when text() reproduces it character for character.
 */
#include "theory/voicing.h"

#include <charconv>

namespace qx {

namespace {

// Strings 1..9 give the digits '1'..'9', and 10..12 give the letters 'A'..'C' (12 gives 'C').
char StringDigit(int string)
{
    return static_cast<char>(string <= 9 ? '0' + string : 'A' + string - 10);
}

} // namespace

std::optional<VoicingToken> ReadVoicingToken(std::string_view token)
{
    // A token needs at least a string digit and one fret character.
    if (token.size() < 2)
        return std::nullopt;
    const char d = token[0];
    VoicingToken t;
    if (d >= '1' && d <= '9')
        t.string = d - '0';
    else if (d >= 'A' && d <= 'C')
        t.string = d - 'A' + 10;
    else
        return std::nullopt;
    const std::string_view rest = token.substr(1);
    // from_chars takes an optional '-' and the digits after it. The whole remainder must be
    // consumed, so "5x" fails, and the fret must lie within kMuted..kMaxFret.
    const auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), t.fret);
    if (ec != std::errc() || ptr != rest.data() + rest.size() || t.fret < Voicing::kMuted || t.fret > Voicing::kMaxFret)
        return std::nullopt;
    return t;
}

std::optional<Voicing> Voicing::parse(std::string_view text)
{
    if (text.size() < 3 || text.front() != ':')
        return std::nullopt;
    std::vector<std::string_view> tokens;
    // A trailing ":" yields an empty last token. ReadVoicingToken then rejects it for being
    // shorter than two characters.
    for (size_t pos = 1;;) {
        const size_t end = text.find(':', pos);
        tokens.push_back(text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
        if (end == std::string_view::npos)
            break;
        pos = end + 1;
    }
    const int n = static_cast<int>(tokens.size());
    if (n > kMaxStrings)
        return std::nullopt;
    std::vector<int> frets(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const auto t = ReadVoicingToken(tokens[static_cast<size_t>(i)]);
        // Token i must name string n - i. With six tokens the first names string 6 and the last
        // names string 1, so a missing, repeated or reordered string fails.
        if (!t || t->string != n - i)
            return std::nullopt;
        // String s is stored at index s - 1, so the frets end up in string order regardless of the
        // text's order.
        frets[static_cast<size_t>(t->string - 1)] = t->fret;
    }
    Voicing v(std::move(frets));
    // "05" or "-0" read as frets but would not come back as written.
    if (v.text() != text)
        return std::nullopt;
    return v;
}

std::string Voicing::text() const
{
    std::string out;
    for (int s = stringCount(); s >= 1; --s) {
        out += ':';
        out += StringDigit(s);
        out += std::to_string(m_frets[static_cast<size_t>(s - 1)]);
    }
    return out;
}

} // namespace qx
