// The preferences window: instrument, span of the chord generation window,
// Click & Play, MIDI output device, patch and sustain time. Two tabs, each
// with its own OK, Cancel and Apply; Apply is enabled while its tab has
// changes that were not applied.
#pragma once

#include "midi/patchlist.h"
#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;

namespace qx {

class ImageControl;
class MidiOut;
class ShapeControl;
class UpDown;
struct FoundationContext;

// What the preferences window reads and changes of the other windows.
class SetupHost {
public:
    virtual ~SetupHost() = default;
    // The chord generation window's width in frets.
    virtual int16_t CgwSpan() const = 0;
    virtual void SetCgwSpan(int16_t span) = 0;
    // Element 0 the largest, element 1 the smallest span.
    virtual std::array<int16_t, 2> CgwSpanLimits() const = 0;
    virtual std::string DpiSuffix() const = 0;
    // The main window's patch list (null without one).
    virtual PatchList *patchList() = 0;
    // The main window's instrument switch, by instrument menu index.
    virtual void mnuInstrumentList_Click(int index) = 0;
    // The chord diagram window's Click & Play box.
    virtual void SetChordDiagramClickPlay(int value) = 0;
    // One of the program's own pictures ("FretSlider4").
    virtual QImage Picture(const std::string &name) = 0;
};

// Sets the span spinner (0) and the two hidden string spinners (1, 2).
void InitSpinners(const std::array<UpDown *, 3> &spinners, const std::array<int16_t, 2> &spanLimits, int16_t span,
                  int16_t numStrings);

class frmSetup : public QWidget {
    Q_OBJECT
public:
    // Its internal name (the shell's row of this window carries the same).
    static constexpr const char *WindowName = "frmSetup";
    static constexpr const char *Caption = "Quexel - Configuration and Preferences";

    // Builds the window and loads every control from the settings and the
    // program's state. The window deletes itself when it closes.
    frmSetup(FoundationContext &ctx, MidiOut &midi, SetupHost &host, QWidget *parent = nullptr);
    ~frmSetup() override;

    // The tabs "General" and "Midi Setup"; their frames "Select General
    // Setup Options" and "MIDI Device Setup".
    QTabBar *TabStrip1 = nullptr;
    std::array<QGroupBox *, 3> Frame1{}; // 1 and 2

    // Tab 1.
    // "Instrument" and the instrument list.
    QLabel *Label10 = nullptr;
    QComboBox *cmbInstruments = nullptr;
    // "Chord Generation Window SPAN": the span spinner (0; 1 and 2 hidden),
    // a rectangle in the window's colour, the slider picture of that span
    // and the fret numbers 1 to 6 over it.
    QLabel *Label11 = nullptr;
    std::array<UpDown *, 3> udCGW{};
    ShapeControl *Shape3 = nullptr;
    ImageControl *Image8 = nullptr;
    std::array<QLabel *, 7> Label12{}; // 1 to 6
    // "Play Options": "Click & Play".
    QLabel *Label13 = nullptr;
    QCheckBox *chkClickPlay = nullptr;

    // Tab 2.
    // The output devices; per row the caption and the chosen device's value
    // ("Name:", "Manufacturer ID", ... "Support:").
    QComboBox *Combo1 = nullptr;
    std::array<QLabel *, 2> Label1{}, Label2{}, Label3{}, Label4{}, Label5{}, Label6{}, Label7{}, Label8{}, Label9{};
    // "MIDI Instrument Voicing (Patch)" and the patch list.
    QLabel *Label14 = nullptr;
    QComboBox *cbxPatches = nullptr;
    // "Play Sustain (seconds)": "1 Sec" to "5 Sec".
    QLabel *Label15 = nullptr;
    std::array<QRadioButton *, 6> Option1{}; // 1 to 5
    // The bank and the chosen patch's number, hidden.
    QLineEdit *txtBank = nullptr;
    QLineEdit *txtPatch = nullptr;

    // Buttons of tab 1 and tab 2.
    std::array<QPushButton *, 3> cmdOK{}, cmdCancel{}, cmdApply{};

    // The device in use when the window opened, or the one Apply last opened.
    int16_t LoadedDeviceIndex = -1;

    void ApplyTab(int tab);
    void CheckUnsavedTabs();
    void ConfirmUnsavedTab(int tab);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void TabStrip1_Click();
    void udCGW_Change(int index);
    void Combo1_Click();
    void cbxPatches_Click();
    void txtPatch_Change();
    void showSpanPicture(int span);
    void applyGeneral();
    void applyMidi();
    std::array<QLabel *, 2> *displayRow(int row);
    void markSilentDevice();

    FoundationContext &m_ctx;
    MidiOut &m_midi;
    SetupHost &m_host;
    // The span when the window opened or was last applied; a window that
    // goes without applying puts it back.
    int16_t m_appliedSpan = 0;
    // The same for the patch, which sounds as soon as it is chosen.
    int16_t m_appliedProgram = 0;
    // The device names as listed, without any mark.
    std::vector<std::string> m_deviceNames;
    bool m_closing = false;
};

} // namespace qx
