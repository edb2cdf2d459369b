// The presets the program's start-up asks of the panels, one load step
// each: a failure (a picture missing from the program folder) reaches the
// caller's step, which logs it and goes on.
#include "theory/notetables.h"
#include "foundation/numbers.h"
#include "mainwindow/panels.h"
#include "platform/widgets/controls.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "resources/picturenames.h"
#include "shell/appcontext.h"
#include "shell/pictures.h"

#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

namespace qx {

void QXPanels::prepareInfoToggle()
{
    imgRestore->setPicture(ProgramPicture(pictureName(Pic::minimize_u)));
    imgRestore->setToolTip(QStringLiteral("Hide Chord Information"));
}

void QXPanels::loadCommandButtonPictures()
{
    // Each button is paired with its picture name, and the play-formula and strum buttons share
    // the same pick picture. Each picture is loaded as a bitmap and turned into an icon.
    const std::pair<QPushButton *, const char *> buttons[] = {{cmdSaveUserTuning, pictureName(Pic::Diskette16red)},
                                                              {cmdDeleteTuning, pictureName(Pic::Delete)},
                                                              {cmdPlayFormula, pictureName(Pic::PickBlue16)},
                                                              {cmdStrumInstrument, pictureName(Pic::PickBlue16)}};
    for (const auto &[button, name] : buttons)
        button->setIcon(QIcon(QPixmap::fromImage(ProgramPicture(name, PictureKind::Bitmap))));
}

void QXPanels::clearCapoDragging()
{
    // Clears all four dragging flags at once, whichever capo was being held.
    m_state.CapoDragging = {false, false, false, false};
}

void QXPanels::hideUnusedStringRows(int16_t numStrings)
{
    // Counts down from row 12 to the first unused row. With 6 strings, rows 12 to 7 are hidden;
    // with 12 or more strings, none are. Rows are only hidden here, never shown again.
    for (int i = 12; i >= numStrings + 1; --i) {
        const auto s = static_cast<size_t>(i);
        Text1[s]->setVisible(false);
        cmdTuning[s]->setVisible(false);
        udFBTuner[s]->setVisible(false);
        imgUp[s]->setVisible(false);
        imgDown[s]->setVisible(false);
    }
}

void QXPanels::loadCapoPictures(const std::string &dpiSuffix)
{
    // The DPI suffix is put in front of each picture name, so each resolution has its own files.
    // Only segment 0 of the first capo and slot 1 of its home image get a picture.
    imgCapo1[0]->setPicture(ProgramPicture(dpiSuffix + pictureName(Pic::lblCapo1)));
    imgCapoHome1[1]->setPicture(ProgramPicture(dpiSuffix + pictureName(Pic::lblCapo1g)));
}

void QXPanels::measureCapoHomes()
{
    // Each home position is taken from the x of that capo's segment 0 and converted from pixels to
    // twips. Slots 1 to 3 hold the three capos; slot 0 is left as it was.
    m_state.CapoHomeLeft[1] = ToInt32(pixelsToTwips(imgCapo1[0]->x()));
    m_state.CapoHomeLeft[2] = ToInt32(pixelsToTwips(imgCapo2[0]->x()));
    m_state.CapoHomeLeft[3] = ToInt32(pixelsToTwips(imgCapo3[0]->x()));
}

void QXPanels::clearCapoPositions()
{
    m_state.EffectiveCapo.fill(0);
    m_state.CapoPosition.fill(0);
}

void QXPanels::hideUnusedCapoSegments(int16_t numStrings)
{
    // Uses the same bound as hideUnusedStringRows but counts upward. With 4 strings, segments 5 to
    // 12 of all three capos are hidden.
    for (int i = numStrings + 1; i <= 12; ++i) {
        const auto s = static_cast<size_t>(i);
        imgCapo1[s]->setVisible(false);
        imgCapo2[s]->setVisible(false);
        imgCapo3[s]->setVisible(false);
    }
}

void QXPanels::setDiagramFrets(int16_t frets)
{
    // Stores the count only; nothing is redrawn here.
    m_state.NumFrets = frets;
}

void QXPanels::measureCgwHome()
{
    // Both measures are kept in twips, like the capo homes.
    m_state.CgwHomeHeight = ToInt16(pixelsToTwips(shpCGW->height()));
    m_state.CgwHomeTop = ToInt16(pixelsToTwips(shpCGW->y()));
}

void QXPanels::resetCgwFirstFret()
{
    // Unlike setCgwFirstFret, this only resets the state and redraws nothing.
    m_state.CgwFirstFret = 1;
}

void QXPanels::boldFretLabel(int16_t fret)
{
    QLabel *l = lblFretPos.at(static_cast<size_t>(fret));
    QFont font = l->font();
    font.setBold(true);
    l->setFont(font);
}

void QXPanels::presetCgwSpan(int16_t span)
{
    // setupCgwSpinners reads this value into the width spinner, so the span must be preset before
    // that method runs.
    m_state.CgwSpan = span;
}

void QXPanels::setupCgwSpinners(int16_t minWidth, int16_t maxWidth, int16_t numStrings)
{
    UpDown *width = udCGW[0];
    // The value is set before the range is narrowed. Each setRange call keeps one bound and
    // changes the other.
    width->setValue(m_state.CgwSpan);
    width->setRange(minWidth, width->max());
    width->setRange(width->min(), maxWidth);
    // Spinner 1 (high string) starts at numStrings and spinner 2 (low string) starts at 1, both
    // within 1..numStrings. With 6 strings they start at 6 and 1.
    for (size_t k = 1; k <= 2; ++k) {
        UpDown *strings = udCGW[k];
        strings->setRange(1, strings->max());
        strings->setRange(strings->min(), numStrings);
        strings->setValue(k == 1 ? numStrings : 1);
        strings->setIncrement(1);
    }
}

void QXPanels::clearAddedBass()
{
    // Only the flag and the index are reset; the note and text fields of the panel state keep
    // their values.
    m_state.AddedBassActive = false;
    m_state.AddedBassIndex = 0;
}

void QXPanels::hideStringBoundLists()
{
    Combo9->setVisible(false);
    Combo8->setVisible(false);
}

void QXPanels::fillRootList()
{
    // The order of RootSpellings becomes the list order, which rootIndex reports.
    for (std::string_view root : RootSpellings())
        AddListItem(Combo4, toQ(root));
}

void QXPanels::fillAddedBassList(const std::function<void()> &perItem)
{
    // The blank first item shifts each root one place later than in the root list: root position 0
    // becomes added-bass position 1. For this reason the root list must be filled first.
    AddListItem(Combo6, QString());
    for (int i = 0; i < Combo4->count(); ++i) {
        if (perItem)
            perItem();
        AddListItem(Combo6, Combo4->itemText(i));
    }
}

void QXPanels::listAllFormulas(const std::function<void()> &perItem)
{
    // Clearing first lets the list be rebuilt without duplicates. Each record from 1 to
    // FormulaCount is added under its first name, with its record number as item data;
    // formulaIndex and selectFormulaRecord read that data.
    ClearList(Combo5);
    const FormulaTable &table = m_ctx.chord.Formulas;
    for (int i = 1; i <= table.FormulaCount; ++i) {
        AddListItem(Combo5, toQ(table.record(i).Names[1]), i);
        if (perItem)
            perItem();
    }
}

void QXPanels::setTunerEditEnabled(bool enabled)
{
    m_state.TunerEditEnabled = enabled;
}

void QXPanels::showTuningOnStringRow(int16_t string)
{
    const FoundationContext &f = m_ctx.foundation;
    const auto s = static_cast<size_t>(string);
    // at() throws when no tuning is selected (index -1) or when the index is past the end of the
    // table.
    const TuningRecord &t = f.TuningTable.at(static_cast<size_t>(Combo2->currentIndex()));
    Text1[s]->setText(toQ(t.NoteNames.at(s)));
    cmdTuning[s]->setText(Text1[s]->text());
    // The tuning's note number is converted into the tuner's note-table entry before it is set.
    udFBTuner[s]->setValue(NoteEntryOfNumber(m_ctx.chord.Tables, t.Notes.at(s)));
}

int16_t QXPanels::tuningCount() const
{
    // The list holds TuningCount + 1 items; the last one is the scratch tuning that fillTuningList
    // also lists.
    return static_cast<int16_t>(Combo2->count());
}

} // namespace qx
