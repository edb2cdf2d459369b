// The scales, modes and chords window "frmSMC": a scale of the formula
// table harmonised from a root in up to twelve degree columns, its key and
// a transposition; a degree's chord or the scale goes to the chord lookup.
#pragma once

#include "harmony/theory/harmonise.h"
#include "shell/programwindows.h"

#include <QWidget>
#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolBar;

namespace qx {

struct AppContext;

class frmSMC : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *WindowName = windowName(WindowKey::ScalesModesChords);

    explicit frmSMC(AppContext &ctx);
    ~frmSMC() override;

    // The harmonisation of the selected scale and root.
    void cmbScale_Click();
    // The chord of a degree column handed to the main window.
    void List1_DblClick(int column);
    void LoadScaleIntoChordLookup(const std::string &scale, const std::string &root);

    DegreeTexts DegreeNotes;
    DegreeTexts TransposedNotes;
    DegreeTexts DegreeQualities;

    // "Load Scale into Chord Lookup".
    QToolBar *Toolbar1 = nullptr;
    // "Scale, Modes and Chords" (Frame1) with the captions over its lists:
    // the root, the scale, the key ("Key of ...", root and quality) and the
    // root to transpose to; "Scale Formula: " and the scale's intervals.
    QGroupBox *Frame1 = nullptr;
    QLabel *Label14 = nullptr;
    QComboBox *cmbRoot = nullptr;
    QLabel *Label15 = nullptr;
    QComboBox *cmbScale = nullptr;
    QLabel *lblKeyOf = nullptr;
    QComboBox *cmbKeyRoot = nullptr;
    QComboBox *KeyQuality = nullptr;
    QLabel *lblTransposeOf = nullptr;
    QComboBox *cmbTransposeRoot = nullptr;
    QLabel *Label16 = nullptr;
    QLabel *lblFormula = nullptr;
    // Per degree column: the numeral, the transposed note, the note, the
    // quality and the list of the degree's chords.
    std::array<QLabel *, kMaxDegrees + 1> lblChordList{};
    std::array<QLabel *, kMaxDegrees + 1> lblTransNote{};
    std::array<QLabel *, kMaxDegrees + 1> lblNote{};
    std::array<QLabel *, kMaxDegrees + 1> lblQuality{};
    std::array<QListWidget *, kMaxDegrees + 1> List1{};
    // "Include Incomplete Chords" in the degrees' lists.
    QCheckBox *chkIncludeIncomplete = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void Form_Load();
    void Form_Resize();
    void placeFormula();
    void cmbRoot_Click();
    void cmbKeyRoot_Click(bool byUser);
    void KeyQuality_Changed();
    void KeyQuality_UserClick();
    void cmbTransposeRoot_Click();
    void selectKeyRootFor(const std::string &root);
    void showKeyOf();
    std::string scaleList() const;
    void handled(const char *procedure, const std::function<void()> &body);

    AppContext &m_ctx;
    NoteTables m_tables;
    bool m_unregistered = false;
};

} // namespace qx
