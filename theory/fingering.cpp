/*
 * Suggests a finger for each fretted string of a chord diagram. AssignFingering reads each note's
 * string and fret from the voicing and insertion-sorts the notes into two parallel arrays, by fret
 * ascending and then string descending. It then numbers the fretted notes in that order, using one
 * of three rules chosen by how many notes are fretted. FindBarre runs on the sorted arrays and
 * tells whether a fret needs a flat finger.
 */
#include "theory/fingering.h"

#include "theory/voicingtext.h"
#include "foundation/fields.h"
#include "foundation/numbers.h"

#include <algorithm>

namespace qx {

bool FindBarre(const FingerArray &frets, const FingerArray &strings, int fret, int stringCount, int16_t &distance)
{
    const int last = std::clamp(stringCount, 0, static_cast<int>(frets.size()) - 1);
    int first = 0, final = 0;
    for (int p = 1; p <= last; ++p) {
        if (frets[static_cast<size_t>(p)] == fret) {
            if (first == 0)
                first = p;
            final = p;
        }
    }
    // No note, or only one note, at the fret gives no barre.
    if (first == 0 || first == final)
        return false;
    for (int p = 1; p <= last; ++p) {
        const int s = strings[static_cast<size_t>(p)];
        const int f = frets[static_cast<size_t>(p)];
        // Only a note fretted strictly between 1 and fret qualifies, so a fret below 3 never
        // reports a barre; distance is written only on a true result.
        if (s >= first && s <= final && f > 1 && f < fret) {
            distance = static_cast<int16_t>(fret - f);
            return true;
        }
    }
    return false;
}

std::string AssignFingering(int stringCount, std::string_view voicing)
{
    const int count = std::clamp(stringCount, 0, 14);
    FingerArray frets{}, strings{};
    int filled = 0;
    int fretted = 0;
    int lowest = 0;
    for (int i = 1; i <= count; ++i) {
        const std::string token = GetField(voicing, static_cast<int16_t>(i), ":");
        const int s = HexDigitValue(token.empty() ? '\0' : token[0]);
        const int f = ToInt16(Val(token.size() > 1 ? std::string_view(token).substr(1) : std::string_view()));
        // Insert by fret ascending, then string number descending.
        int at = filled + 1;
        // Stopping at position 1 keeps position 0 at 0, so frets[k - 1] for k = 1 further down
        // never equals a fretted note's fret.
        while (at > 1) {
            const int pf = frets[static_cast<size_t>(at - 1)];
            const int ps = strings[static_cast<size_t>(at - 1)];
            if (pf > f || (pf == f && ps < s)) {
                frets[static_cast<size_t>(at)] = frets[static_cast<size_t>(at - 1)];
                strings[static_cast<size_t>(at)] = strings[static_cast<size_t>(at - 1)];
                --at;
            } else {
                break;
            }
        }
        frets[static_cast<size_t>(at)] = static_cast<int16_t>(f);
        strings[static_cast<size_t>(at)] = static_cast<int16_t>(s);
        ++filled;
        // Muted (-1) and open (0) notes are sorted in but are neither counted nor fingered; lowest
        // is the smallest fret of 1 or more.
        if (f >= 1) {
            if (fretted == 0 || f < lowest)
                lowest = f;
            ++fretted;
        }
    }

    std::array<std::string, 16> labels;
    auto label = [&](int s) -> std::string & { return labels[static_cast<size_t>(std::clamp(s, 0, 15))]; };
    bool thumb = false;
    // The thumb is used only when exactly five notes are fretted and one of them is on the
    // highest-numbered string.
    if (fretted == 5) {
        for (int p = 1; p <= count; ++p)
            if (strings[static_cast<size_t>(p)] == count && frets[static_cast<size_t>(p)] >= 1)
                thumb = true;
    }
    for (int s = 1; s <= count; ++s)
        label(s) = "-";

    int finger = 0;
    int16_t distance = 0;
    // Each of one to three fretted notes takes the next number in sorted order, and a number is
    // skipped before a note whose fret has a barre. For example, six strings with
    // "6-1:50:42:32:21:10" sort the fretted notes to string 2 fret 1, string 4 fret 2, string 3
    // fret 2; there is no barre, so the result is "-132--".
    if (fretted >= 1 && fretted <= 3) {
        for (int p = 1; p <= count; ++p) {
            const int f = frets[static_cast<size_t>(p)];
            if (f < 1)
                continue;
            if (FindBarre(frets, strings, f, count, distance))
                ++finger;
            ++finger;
            label(strings[static_cast<size_t>(p)]) = std::to_string(finger);
        }
    } else if (fretted == 4) {
        for (int p = 1; p <= count; ++p) {
            if (frets[static_cast<size_t>(p)] < 1)
                continue;
            ++finger;
            label(strings[static_cast<size_t>(p)]) = std::to_string(finger);
        }
    } else {
        // Notes with none fretted, or with five or more fretted, come here; when none is fretted
        // every label stays "-".
        bool barre = false;
        int prevFret = 99;
        int prevString = -1;
        for (int k = 1; k <= count; ++k) {
            const int f = frets[static_cast<size_t>(k)];
            const int s = strings[static_cast<size_t>(k)];
            if (s == count && f >= 1 && thumb) {
                label(s) = "T";
            } else if (f >= 1) {
                // A note at the same fret on the string numbered one less than the thumb's string
                // takes a new finger; otherwise barre is set true exactly when FindBarre finds no
                // note between.
                if (prevFret == f && prevString == s + 1 && label(prevString) == "T")
                    ++finger;
                else
                    barre = !FindBarre(frets, strings, f, count, distance);

                if (f == lowest && barre) {
                    label(s) = "1";
                } else if (frets[static_cast<size_t>(k - 1)] == f && barre) {
                    if (FindBarre(frets, strings, f, count, distance))
                        label(s) = std::to_string(finger);
                    else
                        label(s) = label(strings[static_cast<size_t>(k - 1)]);
                } else {
                    // The first numbered note gets "2", leaving "1" to the lowest-fret barre,
                    // unless it is the first sorted note or the thumb is used, in which case it
                    // gets "1"; numbers stop rising at 4.
                    if (barre && finger == 0)
                        finger = 1;
                    if (!barre && finger == 0 && k > 1 && !thumb)
                        finger = 1;
                    if (finger < 4)
                        ++finger;
                    label(s) = std::to_string(finger);
                }
            }
            prevFret = f;
            prevString = s;
        }
    }

    std::string out;
    for (int s = 1; s <= count; ++s)
        out += label(s);
    return out;
}

} // namespace qx
