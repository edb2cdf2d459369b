// The pitch a string sounds, with the capos folded in. Every place that
// turns a string and fret into a pitch under a capo asks this one helper,
// so a short string (its tuning note at its first fret) is counted alike
// in the labels, the note lists, the fretboard and the voicings.
#pragma once

namespace qx {

// note: the string's tuning note, which sounds at its first fret; fret:
// the absolute fret played, 0 or less for the open string; capo: the fret
// the capos hold on the string (EffectiveCapo), 0 for none; firstFret: the
// string's first fret (StringFirstFret), 0 for a full-length string.
// A capo at or below the first fret leaves the open string free.
constexpr int SoundingNote(int note, int fret, int capo, int firstFret)
{
    if (fret > 0)
        return note + fret - firstFret;
    return capo > firstFret ? note + capo - firstFret : note;
}

} // namespace qx
