// What the chord diagram window reads of the main window's controls and
// asks of it. The program's link goes to the main window and its panels;
// tests give their own.
#pragma once

#include "shell/interfaces.h"
#include "theory/voicingtext.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <string>

namespace qx {

struct AppContext;

class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;

    // The tuning list: list position (-1 without a selection) and the
    // selected entry's text.
    virtual int16_t tuningIndex() const = 0;
    virtual std::string tuningName() const = 0;
    // The formula list: the selected entry's formula table index, -1
    // without a selection.
    virtual int16_t formulaIndex() const = 0;
    // The chord generation window's spinners: width in frets, highest and
    // lowest string.
    virtual int16_t cgwWidth() const = 0;
    virtual int16_t highString() const = 0;
    virtual int16_t lowString() const = 0;
    // The formula bar as the voicing texts read it.
    virtual FormulaBarView formulaBar() const = 0;
    // The chord in the chord lookup, the chord generation window and the capos.
    virtual ChordSelection chordSelection() const = 0;
    virtual FretWindowView fretWindow() const = 0;

    virtual void CollapseCapo() = 0;
    virtual void stopTuningNoteRepeat() = 0;
    virtual void UpdateFormulaBar(int16_t index) = 0;
    virtual void cd2SCD(int16_t index) = 0;
    // The main window's chord menu at a screen position.
    virtual void popupChordMenu(const QPoint &globalPos) = 0;
    // A picture of the main window's image list; null when it has none.
    virtual QImage toolbarImage(const std::string &key) const = 0;
    // The main window's frame in pixels; empty without a main window.
    virtual QRect mainFrame() const = 0;
};

// The link to the program's main window through the context.
class AppMainLink : public MainWindowLink {
public:
    explicit AppMainLink(AppContext &ctx) : m_ctx(ctx) {}
    int16_t tuningIndex() const override;
    std::string tuningName() const override;
    int16_t formulaIndex() const override;
    int16_t cgwWidth() const override;
    int16_t highString() const override;
    int16_t lowString() const override;
    FormulaBarView formulaBar() const override;
    ChordSelection chordSelection() const override;
    FretWindowView fretWindow() const override;
    void CollapseCapo() override;
    void stopTuningNoteRepeat() override;
    void UpdateFormulaBar(int16_t index) override;
    void cd2SCD(int16_t index) override;
    void popupChordMenu(const QPoint &globalPos) override;
    QImage toolbarImage(const std::string &key) const override;
    QRect mainFrame() const override;

private:
    AppContext &m_ctx;
};

} // namespace qx
