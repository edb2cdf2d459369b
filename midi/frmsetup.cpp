/*
 * Runs a two-tab setup window. The General tab holds the instrument, the chord generation window
 * span spinner and click-to-play. The MIDI tab holds the output device, the patch and the sustain
 * length. Form_Load fills the controls from saved preferences, the MidiOut object and the host,
 * blocking signals so loading counts as no change. Edits enable their tab's Apply, and Apply or OK
 * writes that tab back. The span and the patch are heard or shown at once through the host and
 * MidiOut, while m_appliedSpan and m_appliedProgram remember the applied values; closeEvent asks
 * about unapplied tabs, then restores anything tried but not applied.
 */
#include "midi/frmsetup.h"

#include "foundation/context.h"
#include "foundation/instruments.h"
#include "foundation/numbers.h"
#include "midi/devicedisplay.h"
#include "midi/midiout.h"
#include "midi/midistartup.h"
#include "platform/widgets/controls.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "platform/twips.h"
#include "resources/picturenames.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTimer>

#include <algorithm>

namespace qx {

namespace {

// Both tab frames share this one rectangle and lie on top of each other; TabStrip1_Click shows
// only the current one.
constexpr double kFrameLeft = 240, kFrameTop = 720; // tab strip + 120, + 480
constexpr double kFrameWidth = 4815, kFrameHeight = 5535;
// Index 0 is empty so tab numbers 1 and 2 index the captions directly.
const char *const kTabCaptions[] = {"", "General", "Midi Setup"};

QLabel *label(QWidget *parent, const char *text, double x, double y, double w = 0, double h = 255)
{
    auto *l = new QLabel(QString::fromLatin1(text), parent);
    // A width of zero or less sizes the label to its text plus 60 twips.
    if (w <= 0)
        w = pixelsToTwips(l->sizeHint().width()) + 60;
    placeTwips(l, x, y, w, h);
    return l;
}

QPushButton *button(QWidget *parent, const char *text, double x, double y)
{
    auto *b = new QPushButton(QString::fromLatin1(text), parent);
    placeTwips(b, x, y, 975, 375);
    return b;
}

std::string preference(const FoundationContext &ctx, const char *key, const char *def)
{
    return ctx.settings.get(kSettingsApp, kPreferencesSection, key, def);
}

void savePreference(FoundationContext &ctx, const char *key, const std::string &value)
{
    ctx.settings.save(kSettingsApp, kPreferencesSection, key, value);
}

} // namespace

// spanLimits holds the maximum first and the minimum second, so the range is set as (limits[1],
// limits[0]). The other two spinners run from 1 to numStrings, starting at numStrings and 1.
void InitSpinners(const std::array<UpDown *, 3> &spinners, const std::array<int16_t, 2> &spanLimits, int16_t span,
                  int16_t numStrings)
{
    spinners[0]->setRange(spanLimits[1], spanLimits[0]);
    spinners[0]->setValue(span);
    spinners[1]->setRange(1, numStrings);
    spinners[1]->setValue(numStrings);
    spinners[1]->setIncrement(1);
    spinners[2]->setRange(1, numStrings);
    spinners[2]->setValue(1);
    spinners[2]->setIncrement(1);
}

frmSetup::frmSetup(FoundationContext &ctx, MidiOut &midi, SetupHost &host, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      m_ctx(ctx), m_midi(midi), m_host(host)
{
    // The window deletes itself once closed, so nothing may use it after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QString::fromLatin1(WindowName));
    setWindowTitle(QString::fromLatin1(Caption));
    const QRect r = twipsRect(0, 0, 5220, 6435);
    setFixedSize(r.size());
    QFont formFont = font();
    formFont.setPointSizeF(8.25);
    setFont(formFont);
    buildControls();
    Form_Load();
}

frmSetup::~frmSetup() = default;

// row must be 1..9; it maps to the caption and value label pair Label1..Label9.
std::array<QLabel *, 2> *frmSetup::displayRow(int row)
{
    std::array<QLabel *, 2> *rows[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8, &Label9};
    return rows[row - 1];
}

void frmSetup::buildControls()
{
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    // The first tab gets its real caption, "General", in Form_Load.
    TabStrip1->addTab(QStringLiteral("Tab 1"));
    TabStrip1->addTab(QString::fromLatin1(kTabCaptions[2]));
    TabStrip1->setDrawBase(false);
    TabStrip1->setExpanding(false);
    const QRect strip = twipsRect(120, 240, 5055, 6135);
    const int tabHeight = TabStrip1->sizeHint().height();
    TabStrip1->setGeometry(strip.x(), strip.y(), strip.width(), tabHeight);
    auto *panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    // The panel starts one pixel above the tabs' bottom so its border joins the tab strip.
    panel->setGeometry(strip.x(), strip.y() + tabHeight - 1, strip.width(), strip.height() - tabHeight + 1);

    const char *frameTitles[] = {"", "Select General Setup Options", "MIDI Device Setup"};
    for (int i = 1; i <= 2; ++i) {
        Frame1[i] = new QGroupBox(QString::fromLatin1(frameTitles[i]), this);
        Frame1[i]->setObjectName(QStringLiteral("Frame1_%1").arg(i));
        placeTwips(Frame1[i], kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight);
    }

    // Tab 1.
    QWidget *f1 = Frame1[1];
    Label10 = label(f1, "Instrument", 120, 360);
    cmbInstruments = new QComboBox(f1);
    placeTwips(cmbInstruments, 240, 600, 4455, 315);
    Label11 = label(f1, "Chord Generation Window SPAN", 120, 1080);
    // The span spinner stands in an outline of the chord generation window's
    // colour, two pixels clear of it on every side.
    Shape3 = new ShapeControl(f1);
    Shape3->setBorderColor(0x008080FF);
    Shape3->setBorderWidth(2);
    placeTwips(Shape3, 780, 1890, 375, 315);
    // Three spinners stand at the same place; only spinner 0, the span, stays visible.
    for (int i = 0; i < 3; ++i) {
        udCGW[i] = new UpDown(f1);
        udCGW[i]->setObjectName(QStringLiteral("udCGW_%1").arg(i));
        placeTwips(udCGW[i], 840, 1920, 255, 255);
    }
    udCGW[1]->hide();
    udCGW[2]->hide();
    Image8 = new ImageControl(f1);
    Image8->setToolTip(QStringLiteral("Position Chord Generation Window"));
    placeTwips(Image8, 1395, 1860, 1800, 375);
    QFont fretFont(QStringLiteral("Lucida Sans Unicode"));
    fretFont.setPointSizeF(8.25);
    fretFont.setBold(true);
    for (int k = 1; k <= 6; ++k) {
        // Fret numbers 1..6 lie over the slider picture, 360 twips apart from x 1500: fret 3 sits
        // at 2220. They are disabled and see-through, so they only label.
        Label12[k] = label(f1, "", 1500 + 360 * (k - 1), 1920, 360, 255);
        Label12[k]->setText(QString::number(k));
        Label12[k]->setFont(fretFont);
        Label12[k]->setAlignment(Qt::AlignCenter);
        Label12[k]->setEnabled(false);
        Label12[k]->setAttribute(Qt::WA_TranslucentBackground);
    }
    Label13 = label(f1, "Play Options", 120, 2580);
    chkClickPlay = new QCheckBox(QStringLiteral("Click && Play"), f1);
    placeTwips(chkClickPlay, 360, 2820, 3000, 255);

    // Tab 2.
    QWidget *f2 = Frame1[2];
    Combo1 = new QComboBox(f2);
    placeTwips(Combo1, 240, 600, 4455, 315);
    const auto &captions = DeviceDisplayCaptions();
    for (int row = 1; row <= 9; ++row) {
        auto &pair = *displayRow(row);
        // Rows are 240 twips apart from 960, so row 9 starts at 2880; its value is 855 tall to
        // hold the several support lines.
        const double y = 960 + 240 * (row - 1);
        pair[0] = label(f2, captions[row - 1].c_str(), 240, y, 1500, 240);
        pair[1] = label(f2, "", 1800, y, 2895, row == 9 ? 855 : 240);
        pair[0]->setWordWrap(true);
        pair[1]->setWordWrap(true);
        pair[1]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    Label14 = label(f2, "MIDI Instrument Voicing (Patch)", 120, 3840);
    cbxPatches = new QComboBox(f2);
    placeTwips(cbxPatches, 240, 4080, 4455, 315);
    Label15 = label(f2, "Play Sustain (seconds)", 240, 4500, 0, 195);
    const double optionX[] = {0, 240, 1200, 2040, 3000, 3960};
    for (int i = 1; i <= 5; ++i) {
        Option1[i] = new QRadioButton(QStringLiteral("%1 Sec").arg(i), f2);
        placeTwips(Option1[i], optionX[i], 4680, 840, 255);
    }
    // Both fields are hidden and disabled but still carry values: a patch choice writes its number
    // into txtPatch, whose change sends it, and applyMidi reads the bank from txtBank, which is
    // built holding 0.
    txtBank = new QLineEdit(QStringLiteral("0"), f2);
    txtPatch = new QLineEdit(QStringLiteral("0"), f2);
    placeTwips(txtBank, 180, 5040, 400, 285);
    placeTwips(txtPatch, 660, 5040, 400, 285);
    for (QLineEdit *e : {txtBank, txtPatch}) {
        e->hide();
        e->setEnabled(false);
    }

    for (int tab = 1; tab <= 2; ++tab) {
        // OK applies the tab and closes; Cancel only closes, and closeEvent then undoes any span
        // or patch that was tried.
        cmdOK[tab] = button(Frame1[tab], "OK", 1080, 5040);
        cmdCancel[tab] = button(Frame1[tab], "Cancel", 2400, 5040);
        cmdApply[tab] = button(Frame1[tab], "Apply", 3720, 5040);
        connect(cmdApply[tab], &QPushButton::clicked, this, [this, tab] { ApplyTab(tab); });
        connect(cmdOK[tab], &QPushButton::clicked, this, [this, tab] {
            ApplyTab(tab);
            close();
        });
        connect(cmdCancel[tab], &QPushButton::clicked, this, [this] { close(); });
    }

    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(cmbInstruments, &QComboBox::currentIndexChanged, this, [this] { cmdApply[1]->setEnabled(true); });
    connect(chkClickPlay, &QCheckBox::stateChanged, this, [this] { cmdApply[1]->setEnabled(true); });
    for (int i = 0; i < 3; ++i)
        connect(udCGW[i], &UpDown::valueChanged, this, [this, i] { udCGW_Change(i); });
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(cbxPatches, &QComboBox::currentIndexChanged, this, [this] { cbxPatches_Click(); });
    connect(txtPatch, &QLineEdit::textChanged, this, [this] { txtPatch_Change(); });
    for (int i = 1; i <= 5; ++i)
        connect(Option1[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                cmdApply[2]->setEnabled(true);
        });
}

void frmSetup::Form_Load()
{
    // 1. The device in use: the number of the open device, found by its name
    //    should the device list have changed since it was opened.
    const int count = std::max(0, m_midi.api().deviceCount());
    std::vector<std::string> names;
    for (int d = 0; d < count; ++d) {
        MidiOutCaps caps;
        // A device whose capabilities cannot be read is listed with an empty name.
        names.push_back(m_midi.api().capabilities(d, caps) == MidiOk ? MidiDeviceName(caps.name) : std::string());
    }
    LoadedDeviceIndex = m_midi.MidiDeviceIndex;
    const std::string &inUse = m_midi.OpenDeviceName();
    if (inUse.empty()) {
        LoadedDeviceIndex = -1;
    } else if (LoadedDeviceIndex < 0 || LoadedDeviceIndex >= count || names[LoadedDeviceIndex] != inUse) {
        LoadedDeviceIndex = -1;
        for (int d = 0; d < count; ++d)
            if (names[d] == inUse)
                LoadedDeviceIndex = static_cast<int16_t>(d);
    }

    // 2. Tabs and frames.
    TabStrip1->setTabText(0, QString::fromLatin1(kTabCaptions[1]));
    for (int i = 1; i <= 2; ++i) {
        Frame1[i]->hide();
        placeTwips(Frame1[i], kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight);
    }

    // 3. Device list; the stored name selects (a later equal name wins).
    const std::string wanted = MidiDeviceName(preference(m_ctx, "MidiDevName", ""));
    int remembered = -1;
    {
        const QSignalBlocker block(Combo1);
        Combo1->clear();
        for (int d = 0; d < count; ++d) {
            Combo1->addItem(toQ(names[d]));
            if (names[d] == wanted)
                remembered = d;
        }
        // The list is filled with signals blocked and left unselected, then selected after
        // unblocking. Combo1_Click therefore runs once for the real choice, filling the display
        // rows, but runs not at all when there are no devices.
        Combo1->setCurrentIndex(-1);
    }
    m_deviceNames = names;
    markSilentDevice();
    if (count > 0)
        Combo1->setCurrentIndex(remembered >= 0 ? remembered : 0);

    // 4. Instrument list.
    // The Instrument menu's list: Apply chooses its item by this place.
    const std::vector<std::string> folders = InstrumentNames(m_ctx.folders);
    m_ctx.CurrentInstrument = preference(m_ctx, "Instrument", kFallbackInstrument);
    int current = -1, guitar = -1;
    {
        const QSignalBlocker block(cmbInstruments);
        cmbInstruments->clear();
        for (size_t i = 0; i < folders.size(); ++i) {
            cmbInstruments->addItem(toQ(folders[i]));
            if (folders[i] == kFallbackInstrument)
                guitar = static_cast<int>(i);
            if (folders[i] == m_ctx.CurrentInstrument)
                current = static_cast<int>(i);
        }
        cmbInstruments->setCurrentIndex(-1);
    }
    // Falls back to the fallback instrument when the current one is not listed, and to no
    // selection when neither is. The resulting signal enables Apply, which step 10 turns off
    // again.
    cmbInstruments->setCurrentIndex(current >= 0 ? current : guitar);

    // 5, 6. Spinners; the span starts from the current span.
    //    Setting the spinners up is no change of the span: the main window
    //    must not see it pass through the spinner's minimum.
    m_appliedSpan = m_host.CgwSpan();
    const auto limits = m_host.CgwSpanLimits();
    {
        const QSignalBlocker b0(udCGW[0]), b1(udCGW[1]), b2(udCGW[2]);
        // The span is clamped into the limits for the spinner: with limits {6, 3}, a span of 8
        // shows as 6. m_appliedSpan keeps the host's unclamped value.
        InitSpinners(udCGW, limits, std::clamp<int16_t>(m_appliedSpan, limits[1], limits[0]), m_ctx.NumStrings);
    }
    showSpanPicture(udCGW[0]->value());

    // 7. Click & Play.
    chkClickPlay->setChecked(Val(preference(m_ctx, "Click-to-Play", "0")) != 0);

    // 8. Patch list, a copy of the main window's; its selection selects the
    //    patch on the channel in use.
    {
        const QSignalBlocker block(cbxPatches);
        cbxPatches->clear();
        if (const PatchList *patches = m_host.patchList())
            for (int i = 0; i < patches->count(); ++i)
                cbxPatches->addItem(patches->name(i), patches->program(i));
        cbxPatches->setCurrentIndex(-1);
    }
    if (const PatchList *patches = m_host.patchList())
        cbxPatches->setCurrentIndex(patches->selected());
    m_appliedProgram = m_midi.MidiProgram;

    // 9. Sustain.
    if (m_midi.NoteTailSeconds >= 1 && m_midi.NoteTailSeconds <= 5)
        Option1[m_midi.NoteTailSeconds]->setChecked(true);
    savePreference(m_ctx, "NoteTailLength", NumText(static_cast<long long>(m_midi.NoteTailSeconds)));

    // 10.
    TabStrip1->setCurrentIndex(0);
    // Called directly because setting the index to 0 gives no signal when it already is 0.
    TabStrip1_Click();
    // Apply is disabled last because the selections made while loading enabled it.
    cmdApply[1]->setEnabled(false);
    cmdApply[2]->setEnabled(false);
}

void frmSetup::TabStrip1_Click()
{
    Frame1[1]->hide();
    Frame1[2]->hide();
    // currentIndex is 0-based; -1, no tab, leaves both frames hidden.
    const int tab = TabStrip1->currentIndex() + 1;
    if (tab >= 1 && tab <= 2) {
        Frame1[tab]->show();
        Frame1[tab]->raise();
    }
}

void frmSetup::udCGW_Change(int index)
{
    // Only spinner 0 is the span; changes of the hidden spinners are ignored.
    if (index != 0)
        return;
    const auto span = static_cast<int16_t>(udCGW[0]->value());
    // The host shows the new span at once; it is only kept once applied, and closeEvent restores
    // m_appliedSpan otherwise.
    m_host.SetCgwSpan(span);
    cmdApply[1]->setEnabled(true);
    cmdApply[1]->setVisible(true);
    showSpanPicture(span);
}

void frmSetup::showSpanPicture(int span)
{
    // The image control takes the size of its picture: the slider of six
    // frets is wider than the control's first size.
    const QImage picture = m_host.Picture(pictureName(Pic::FretSlider) + std::to_string(span) + m_host.DpiSuffix());
    Image8->setPicture(picture);
    if (!picture.isNull())
        Image8->resize(picture.size());
}

void frmSetup::Combo1_Click()
{
    const int index = Combo1->currentIndex();
    MidiOutCaps caps;
    // With no selection, or unreadable capabilities, the rows keep their previous texts.
    if (index >= 0 && m_midi.api().capabilities(index, caps) == MidiOk) {
        const auto values = DeviceDisplayValues(caps);
        for (int row = 1; row <= 9; ++row) {
            QString text = toQ(values[row - 1]);
            // CR LF becomes a line break and the trim drops a trailing one from the support text.
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            (*displayRow(row))[1]->setText(text.trimmed());
        }
    }
    // Apply is enabled exactly when the chosen device differs from the one in use.
    cmdApply[2]->setEnabled(index != LoadedDeviceIndex);
}

// The device in use says so on its line when nothing is heard from it.
void frmSetup::markSilentDevice()
{
    // Not known while the device comes up: asked again, never waited for.
    if (m_midi.MidiOutHandle > 0 && m_midi.api().starting(m_midi.MidiOutHandle))
        QTimer::singleShot(kStartPollMs, this, [this] { markSilentDevice(); });
    // Each call rebuilds every item text from m_deviceNames, so the marker appears at most once
    // and moves with LoadedDeviceIndex.
    const bool silent = m_midi.OutputIsSilent();
    for (int d = 0; d < Combo1->count() && static_cast<size_t>(d) < m_deviceNames.size(); ++d) {
        std::string text = m_deviceNames[static_cast<size_t>(d)];
        if (silent && d == LoadedDeviceIndex)
            text += std::string(" ") + kNoAudioOutput;
        Combo1->setItemText(d, toQ(text));
    }
}

void frmSetup::cbxPatches_Click()
{
    const int index = cbxPatches->currentIndex();
    if (index < 0)
        return;
    cmdApply[2]->setEnabled(true);
    // The patch number goes through txtPatch, whose change handler sends it, so the patch is heard
    // before it is applied.
    txtPatch->setText(QString::number(cbxPatches->itemData(index).toInt()));
}

void frmSetup::txtPatch_Change()
{
    cmdApply[2]->setEnabled(true);
    // The text is clamped to 0..127: "200" gives 127.
    m_midi.MidiProgram = static_cast<int16_t>(std::clamp(Val(fromQ(txtPatch->text())), 0.0, 127.0));
    m_midi.MidiSetInstrument(static_cast<int16_t>(m_midi.MidiChannel), m_midi.MidiBank, m_midi.MidiProgram);
}

void frmSetup::ApplyTab(int tab)
{
    if (tab == 1)
        applyGeneral();
    else if (tab == 2)
        applyMidi();
    else
        return;
    // Reached only for tabs 1 and 2; other numbers leave everything as it was.
    cmdApply[tab]->setEnabled(false);
}

void frmSetup::applyGeneral()
{
    const int index = cmbInstruments->currentIndex();
    // The host picks the instrument by list position, which matches this combo's order, and only
    // when the trimmed name differs from the current instrument.
    if (index >= 0 && Trim(fromQ(cmbInstruments->itemText(index))) != m_ctx.CurrentInstrument)
        m_host.mnuInstrumentList_Click(index);
    savePreference(m_ctx, "Click-to-Play", chkClickPlay->isChecked() ? "1" : "0");
    // The host gets the value read back from the saved preference, not the check box.
    m_host.SetChordDiagramClickPlay(static_cast<int>(Val(preference(m_ctx, "Click-to-Play", "0"))));
    // The span is kept from here on.
    m_appliedSpan = static_cast<int16_t>(udCGW[0]->value());
    savePreference(m_ctx, "NumSliderFrets", NumText(static_cast<long long>(m_appliedSpan)));
}

void frmSetup::applyMidi()
{
    const int device = Combo1->currentIndex();
    if (device >= 0 && device != LoadedDeviceIndex) {
        // On success the device's name, not its number, is saved, so Form_Load can find it again
        // if the list changes. The silence marker and report then follow the new device.
        const int result = m_midi.OpenDevice(static_cast<int16_t>(device));
        if (result == MidiOk) {
            savePreference(m_ctx, "MidiDevName", m_midi.OpenDeviceName());
            LoadedDeviceIndex = static_cast<int16_t>(device);
            markSilentDevice();
            ReportSilentOutput(m_midi, this);
        } else {
            // The name comes from m_deviceNames rather than the item text, so the silence marker
            // is not quoted.
            const std::string name = static_cast<size_t>(device) < m_deviceNames.size()
                                         ? m_deviceNames[static_cast<size_t>(device)]
                                         : fromQ(Combo1->itemText(device));
            dialogs::msgBoxText(
                QStringLiteral("The MIDI output device \"") + toQ(name) + QStringLiteral("\" could not be opened: ") +
                    OpenFailureText(m_midi, device, result) + QStringLiteral("  The device in use stays selected."),
                dialogs::OkOnly | dialogs::Exclamation, std::string(), this);
            // Reselecting the device in use runs Combo1_Click, which refreshes the rows and the
            // Apply state.
            if (LoadedDeviceIndex >= 0 && LoadedDeviceIndex < Combo1->count())
                Combo1->setCurrentIndex(LoadedDeviceIndex);
        }
    }
    const int patch = cbxPatches->currentIndex();
    if (patch >= 0) {
        savePreference(m_ctx, "MidiPatch", std::to_string(cbxPatches->itemData(patch).toInt()));
        if (PatchList *patches = m_host.patchList())
            patches->select(patch);
    }
    // The bank is sent on every apply, whether or not a patch is selected.
    m_midi.MidiBank = static_cast<int16_t>(std::clamp(Val(fromQ(txtBank->text())), 0.0, 127.0));
    m_midi.MidiControlChange(CcBankSelect, m_midi.MidiBank, static_cast<int16_t>(m_midi.MidiChannel));
    if (patch >= 0) {
        m_midi.MidiProgram = static_cast<int16_t>(std::clamp(Val(fromQ(txtPatch->text())), 0.0, 127.0));
        m_midi.MidiProgramChange(m_midi.MidiProgram, static_cast<int16_t>(m_midi.MidiChannel));
    }
    // Sets the baseline closeEvent restores to, so an applied patch stays.
    m_appliedProgram = m_midi.MidiProgram;
    // The first checked button wins; with none checked the sustain is kept as it was.
    for (int i = 1; i <= 5; ++i)
        if (Option1[i]->isChecked()) {
            m_midi.NoteTailSeconds = static_cast<int16_t>(i);
            break;
        }
    savePreference(m_ctx, "NoteTailLength", NumText(static_cast<long long>(m_midi.NoteTailSeconds)));
}

void frmSetup::CheckUnsavedTabs()
{
    // Tabs are asked about in order, 1 then 2, and only those whose Apply is still enabled.
    for (int tab = 1; tab <= 2; ++tab)
        if (cmdApply[tab]->isEnabled())
            ConfirmUnsavedTab(tab);
}

void frmSetup::ConfirmUnsavedTab(int tab)
{
    // Switches to the tab in question so its caption and controls are what the question is about.
    TabStrip1->setCurrentIndex(tab - 1);
    const std::string caption = fromQ(TabStrip1->tabText(tab - 1));
    const int answer = dialogs::msgBox("Changes made in the \"" + caption + "\" section have not been saved!" +
                                           "  Do you want to save them?",
                                       dialogs::YesNo, "Setup: Changes Not Saved!", this);
    if (answer == dialogs::Yes) {
        ApplyTab(tab);
        dialogs::msgBox("Changes saved.", dialogs::OkOnly, std::string(), this);
    } else {
        dialogs::msgBox("Changes not saved.", dialogs::OkOnly, std::string(), this);
    }
    // Apply is disabled whatever the answer, so the same tab is not asked about twice.
    cmdApply[tab]->setEnabled(false);
}

void frmSetup::closeEvent(QCloseEvent *event)
{
    // The checks and restores run on the first close event only; later ones just close.
    if (!m_closing) {
        m_closing = true;
        CheckUnsavedTabs();
        // A span that was tried but not applied goes back.
        if (udCGW[0]->value() != m_appliedSpan || m_host.CgwSpan() != m_appliedSpan)
            m_host.SetCgwSpan(m_appliedSpan);
        // So does a patch that was heard but not applied.
        if (m_midi.MidiProgram != m_appliedProgram) {
            m_midi.MidiProgram = m_appliedProgram;
            m_midi.MidiSetInstrument(static_cast<int16_t>(m_midi.MidiChannel), m_midi.MidiBank, m_midi.MidiProgram);
        }
    }
    // The close is never refused; the window is then deleted.
    event->accept();
}

} // namespace qx
