// Every picture name the program asks for, in one table. The code names its
// pictures only through these entries (pictureName(Pic::...)), so the test
// that checks each entry against the pictures we ship covers every picture
// the code can ask for. A name the code completes at run time carries the
// form of its completion.
#pragma once

#include <cstddef>
#include <string>

namespace qx {

enum class Pic {
    Cursor_capo1icon,
    Cursor_TBv,
    Cursor_LE,
    SmallChord,
    restore_u,
    restore_o,
    minimize_u,
    minimize_o,
    PickBlue16,
    PickBLue16,
    Pick32,
    OpenBook,
    OpenBook16,
    OpenBook32,
    ClosedBook16,
    BookClosed16,
    Diskette16red,
    Diskette16yellow,
    Diskette16Black,
    Diskette16BlackSA,
    Diskette16blue,
    Diskette16green,
    CD32,
    ChordPage,
    PrintPreview16,
    PrintPreview,
    ReverseLookup,
    FlipTB,
    FlipLR,
    Scale16,
    CGW,
    Copy2Clipboard16,
    Dot1,
    DotC,
    htDot1,
    htDotC,
    htdot1,
    IntNote,
    htIntNote,
    NoteInt,
    htNoteInt,
    htIntAndNotes,
    editCD,
    ResetForm,
    Delete,
    Print,
    pickinfo,
    MainIcon,
    MainIconOld,
    fade_1,
    DotAddB,
    htDotAddB,
    dotAddB,
    htdotAddB,
    hlCapo1,
    lblCapo1,
    lblCapo1g,
    Capo2,
    CapoMenu,
    FretSlider,
    fade_,
    up,
    down,
    Dot,
    htDot,
    rDot,
    rhtDot,
    dot,
    htdot,
    rdot,
    rhtdot,
    neckRU,
    neckRD,
    neckLU,
    neckLD,
    RL_RH,
    RL_LH,
    Banner,
    Muted,
    Open,
    Capo,
    FindChord16,
    Eraser16,
    Count
};

enum class PictureForm {
    Whole,             // a program picture as it stands
    DpiBefore,         // a program picture; "120" before it at 120 dpi
    SpanDpiAfter,      // a program picture; the chord window's width in frets
                       // (1 to 6), then "120" at 120 dpi, after it
    OrientationBefore, // a program picture; the fretboard's orientation
                       // ("RU", "RD", "LU", "LD") before it
    Step,              // a program picture; a fade step (1 to 16) after it
    State,             // a program picture; "", "_o" (pointed at) or "_d"
                       // (pressed) after it
    Label,             // a dot picture: an interval or note label, then ".bmp"
    NoteLabel,         // a dot picture: a note name, then ".bmp"
    LibraryDpiBmp,     // an instrument library's bitmap: "120" at 120 dpi,
                       // then ".bmp"
    LibraryDpiInside,  // an instrument library's bitmap; "120" before the
                       // extension at 120 dpi
    ProgramFile,       // a file of the program folder
};

struct PictureName {
    Pic id;
    const char *name;
    PictureForm form;
};

inline constexpr PictureName kPictureNames[] = {
    {Pic::Cursor_capo1icon, "capo1icon", PictureForm::Whole},
    {Pic::Cursor_TBv, "^TBv", PictureForm::Whole},
    {Pic::Cursor_LE, "<LE>", PictureForm::Whole},
    {Pic::SmallChord, "SmallChord", PictureForm::Whole},
    {Pic::restore_u, "restore_u", PictureForm::Whole},
    {Pic::restore_o, "restore_o", PictureForm::Whole},
    {Pic::minimize_u, "minimize_u", PictureForm::Whole},
    {Pic::minimize_o, "minimize_o", PictureForm::Whole},
    {Pic::PickBlue16, "PickBlue16", PictureForm::Whole},
    {Pic::PickBLue16, "PickBLue16", PictureForm::Whole},
    {Pic::Pick32, "Pick!32", PictureForm::Whole},
    {Pic::OpenBook, "OpenBook", PictureForm::Whole},
    {Pic::OpenBook16, "OpenBook16", PictureForm::Whole},
    {Pic::OpenBook32, "OpenBook32", PictureForm::Whole},
    {Pic::ClosedBook16, "ClosedBook16", PictureForm::Whole},
    {Pic::BookClosed16, "BookClosed16", PictureForm::Whole},
    {Pic::Diskette16red, "Diskette16red", PictureForm::Whole},
    {Pic::Diskette16yellow, "Diskette16yellow", PictureForm::Whole},
    {Pic::Diskette16Black, "Diskette16Black", PictureForm::Whole},
    {Pic::Diskette16BlackSA, "Diskette16BlackSA", PictureForm::Whole},
    {Pic::Diskette16blue, "Diskette16blue", PictureForm::Whole},
    {Pic::Diskette16green, "Diskette16green", PictureForm::Whole},
    {Pic::CD32, "CD32", PictureForm::Whole},
    {Pic::ChordPage, "ChordPage", PictureForm::Whole},
    {Pic::PrintPreview16, "PrintPreview16", PictureForm::Whole},
    {Pic::PrintPreview, "PrintPreview", PictureForm::Whole},
    {Pic::ReverseLookup, "ReverseLookup", PictureForm::Whole},
    {Pic::FlipTB, "FlipTB", PictureForm::Whole},
    {Pic::FlipLR, "FlipLR", PictureForm::Whole},
    {Pic::Scale16, "Scale16.bmp", PictureForm::Whole},
    {Pic::CGW, "CGW", PictureForm::Whole},
    {Pic::Copy2Clipboard16, "Copy2Clipboard16.bmp", PictureForm::Whole},
    {Pic::Dot1, "Dot1.bmp", PictureForm::Whole},
    {Pic::DotC, "DotC.bmp", PictureForm::Whole},
    {Pic::htDot1, "htDot1.bmp", PictureForm::Whole},
    {Pic::htDotC, "htDotC.bmp", PictureForm::Whole},
    {Pic::htdot1, "htdot1.bmp", PictureForm::Whole},
    {Pic::IntNote, "IntNote.bmp", PictureForm::Whole},
    {Pic::htIntNote, "htIntNote.bmp", PictureForm::Whole},
    {Pic::NoteInt, "NoteInt.bmp", PictureForm::Whole},
    {Pic::htNoteInt, "htNoteInt.bmp", PictureForm::Whole},
    {Pic::htIntAndNotes, "htIntAndNotes.bmp", PictureForm::Whole},
    {Pic::editCD, "editCD", PictureForm::Whole},
    {Pic::ResetForm, "ResetForm", PictureForm::Whole},
    {Pic::Delete, "Delete", PictureForm::Whole},
    {Pic::Print, "Print", PictureForm::Whole},
    {Pic::pickinfo, "pickinfo", PictureForm::Whole},
    {Pic::MainIcon, "<1>", PictureForm::Whole},
    {Pic::MainIconOld, "<1>old", PictureForm::Whole},
    {Pic::fade_1, "fade_1", PictureForm::Whole},
    {Pic::DotAddB, "DotAddB.bmp", PictureForm::Whole},
    {Pic::htDotAddB, "htDotAddB.bmp", PictureForm::Whole},
    {Pic::dotAddB, "dotAddB.bmp", PictureForm::Whole},
    {Pic::htdotAddB, "htdotAddB.bmp", PictureForm::Whole},
    {Pic::hlCapo1, "hlCapo1", PictureForm::DpiBefore},
    {Pic::lblCapo1, "lblCapo1.bmp", PictureForm::DpiBefore},
    {Pic::lblCapo1g, "lblCapo1g", PictureForm::DpiBefore},
    {Pic::Capo2, "Capo2.bmp", PictureForm::DpiBefore},
    {Pic::CapoMenu, "cs0.bmp", PictureForm::OrientationBefore},
    {Pic::FretSlider, "FretSlider", PictureForm::SpanDpiAfter},
    {Pic::fade_, "fade_", PictureForm::Step},
    {Pic::up, "up", PictureForm::State},
    {Pic::down, "down", PictureForm::State},
    {Pic::Dot, "Dot", PictureForm::Label},
    {Pic::htDot, "htDot", PictureForm::Label},
    {Pic::rDot, "rDot", PictureForm::NoteLabel},
    {Pic::rhtDot, "rhtDot", PictureForm::NoteLabel},
    {Pic::dot, "dot", PictureForm::Label},
    {Pic::htdot, "htdot", PictureForm::Label},
    {Pic::rdot, "rdot", PictureForm::NoteLabel},
    {Pic::rhtdot, "rhtdot", PictureForm::NoteLabel},
    {Pic::neckRU, "neckRU", PictureForm::LibraryDpiBmp},
    {Pic::neckRD, "neckRD", PictureForm::LibraryDpiBmp},
    {Pic::neckLU, "neckLU", PictureForm::LibraryDpiBmp},
    {Pic::neckLD, "neckLD", PictureForm::LibraryDpiBmp},
    {Pic::RL_RH, "RL_RH.BMP", PictureForm::LibraryDpiInside},
    {Pic::RL_LH, "RL_LH.BMP", PictureForm::LibraryDpiInside},
    {Pic::Banner, "\\quexel_3.bmp", PictureForm::ProgramFile},
    {Pic::Muted, "X.bmp", PictureForm::Whole},
    {Pic::Open, "O.bmp", PictureForm::Whole},
    {Pic::Capo, "Capo.bmp", PictureForm::DpiBefore},
    {Pic::FindChord16, "FindChord16", PictureForm::Whole},
    {Pic::Eraser16, "Eraser16", PictureForm::Whole},
};

namespace detail {
constexpr bool pictureTableInOrder()
{
    for (size_t i = 0; i < std::size(kPictureNames); ++i)
        if (static_cast<size_t>(kPictureNames[i].id) != i)
            return false;
    return std::size(kPictureNames) == static_cast<size_t>(Pic::Count);
}
} // namespace detail
static_assert(detail::pictureTableInOrder(), "one row per picture name, in the order of Pic");

constexpr const char *pictureName(Pic id)
{
    return kPictureNames[static_cast<size_t>(id)].name;
}

// A dot picture's name: its family (a Label or NoteLabel entry), the label,
// ".bmp".
inline std::string dotPictureName(Pic family, const std::string &label)
{
    return pictureName(family) + label + ".bmp";
}

} // namespace qx
