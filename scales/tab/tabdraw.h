// Drawing half of the tablature engine: the band view, meter bar, staff,
// fret numbers with stems and ovals, one chord as a TAB column, measure
// numbers, annotations, repeat signs, and the text export. Column c is
// centred at LeftMargin + (c + 1.5) x ColumnWidth; string s lies at
// TabTop + s x StringSpacing (string 1 is the top line). Routines that need
// the picture's width take it in twips.
#pragma once

#include "scales/tab/notesequence.h"
#include "scales/tab/tablayout.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qx {

class DrawSurface;

struct TabAnnotation {
    int Kind = 0; // 14, 15, 20, 53 dotted; 10, 21 wavy; 16 tildes; 99 text only
    std::string Text;
    int StartMeasure = 0;
    int StartDivision = 0;
    int EndMeasure = 0;
    int EndDivision = 0;
    bool Visible = false;
    long Value1 = 0;
    long Value2 = 0;
};

// Records are addressed from 1; element 0 is kept unused.
using TabAnnotationList = std::vector<TabAnnotation>;

// A list as the tablature window starts it: one empty record at 1.
TabAnnotationList NewTabAnnotationList();

// The whole band view on the layer (the caller copies it to the view).
void DrawTabView(TabLayout &layout, TabBands &bands, DrawSurface &layer, double layerWidth,
                 const NoteSequence &sequence, const TabAnnotationList &annotations, int firstStep, int lastStep,
                 int stringCount);

void DrawMeterBar(const TabLayout &layout, const TabBands &bands, DrawSurface &picture, double pictureWidth);
void DrawMeasureLines(const TabLayout &layout, DrawSurface &picture, double pictureWidth, int stringCount);

// Staff lines, opening double bar, clef and time signature for n strings.
// The second picture (may be null or the same) only takes the fret font size.
void DrawTabStaff(const TabLayout &layout, DrawSurface &picture, double pictureWidth, DrawSurface *second, int n);

// Fret numbers of steps first..last (1-based, clipped to the sequence) in the
// picture's pen colour, bold and font, and a stem or oval per chord group.
void DrawTabNotes(const TabLayout &layout, const TabBands &bands, DrawSurface &picture, const NoteSequence &sequence,
                  int first, int last);

// One voicing (":6-1:53:...") as a column of fret numbers, strings n..1
// from the bottom line up, muted strings left out.
void DrawChordAsTab(const TabLayout &layout, DrawSurface &picture, int n, const std::string &voicing);

// The measure number above the staff; returns the y it used.
double DrawMeasureNumber(const TabLayout &layout, const TabBands &bands, DrawSurface &picture, long number);

// The first three measures as text, one line per string (string 1 first),
// lines of 4 x (3 x columns per measure + 1) characters ending CR LF. What
// falls outside a line is left out. Written atomically; false on failure.
std::string TabText(const TabLayout &layout, const NoteSequence &sequence, int stringCount);
bool ExportTabText(const TabLayout &layout, const NoteSequence &sequence, int stringCount,
                   const std::filesystem::path &target, std::string *error = nullptr);

// Inserts keeping descending StartMeasure, after records with an equal one.
void AddTabAnnotation(TabAnnotationList &list, int kind, const std::string &text, int startMeasure, int endMeasure,
                      int startDivision, int endDivision, long value1, long value2);

// Draws records from..to (0: 1 and the last) that lie inside the window of
// measures and divisions. Nothing when the Annotations band is closed.
void DrawTabAnnotations(const TabLayout &layout, const TabBands &bands, DrawSurface &picture,
                        const TabAnnotationList &list, long color, int firstMeasure, int lastMeasure, int firstDivision,
                        int lastDivision, int fromRecord, int toRecord);

// Repeat signs at the start of measure m and at its end; the measures count
// from tabStartMeasure.
void DrawForwardRepeat(const TabLayout &layout, const TabBands &bands, DrawSurface &picture, int measure,
                       int stringCount, int tabStartMeasure);
void DrawBackwardRepeat(const TabLayout &layout, const TabBands &bands, DrawSurface &picture, int measure,
                        int stringCount, int tabStartMeasure);

} // namespace qx
