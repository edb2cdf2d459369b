#include "scales/frmtab.h"

#include "foundation/errorlog.h"
#include "platform/folders.h"
#include "platform/surface.h"
#include "platform/twips.h"
#include "platform/widgets/controls.h"
#include "scales/frmscalediagram.h"
#include "scales/neck/sequencepath.h"
#include "scales/scalesmodule.h"
#include "scales/sequenceplayer.h"
#include "shell/appcontext.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include <cmath>

namespace qx {

namespace {

constexpr char kObject[] = "frmTAB";
constexpr double kViewWidth = 12000;
constexpr double kViewHeight = 4200;

} // namespace

frmTAB::frmTAB(AppContext &ctx, frmScaleDiagram *fretboard, QWidget *parent)
    : QWidget(parent), m_ctx(ctx), m_fretboard(fretboard)
{
    setObjectName(QString::fromLatin1(WindowName));
    setWindowTitle(QStringLiteral("TAB"));
    resize(twipsToPixels(kViewWidth + 300), twipsToPixels(kViewHeight + 1500));
    picTab = new PictureBox(this);
    picTab->setObjectName(QStringLiteral("picTab"));
    placeTwips(picTab, 60, 60, kViewWidth, kViewHeight);
    picTAB_L0 = new PictureBox(this);
    picTAB_L0->setObjectName(QStringLiteral("picTAB_L0"));
    placeTwips(picTAB_L0, 60, 60, kViewWidth, kViewHeight);
    picTAB_L0->hide();
    connect(picTab, &PictureBox::mouseDown, this, [this](int, int, double x, double y) { picTab_MouseDown(x, y); });

    static const char *const bands[8] = {"", "Meter", "Names", "Diagrams", "Control", "Notes", "TAB", "Lyrics"};
    for (int b = 1; b <= 7; ++b) {
        auto *btn = new QPushButton(QString::fromLatin1(bands[b]), this);
        btn->setObjectName(QStringLiteral("cmdOC_%1").arg(b));
        placeTwips(btn, 60 + 900.0 * (b - 1), kViewHeight + 120, 870, 300);
        connect(btn, &QPushButton::clicked, this, [this, b] { cmdOC_Click(b); });
        cmdOC[static_cast<size_t>(b)] = btn;
    }
    static const char *const media[5] = {"Play", "Pause", "Stop", "Start", "End"};
    for (int i = 0; i < 5; ++i) {
        auto *btn = new QPushButton(QString::fromLatin1(media[i]), this);
        btn->setObjectName(QStringLiteral("cmdMediaCntl_%1").arg(i));
        placeTwips(btn, 60 + 700.0 * i, kViewHeight + 480, 680, 300);
        connect(btn, &QPushButton::clicked, this, [this, i] { cmdMediaCntl_Click(i); });
        cmdMediaCntl[static_cast<size_t>(i)] = btn;
    }
    cmdNewSeq = new QPushButton(this);
    cmdNewSeq->setObjectName(QStringLiteral("cmdNewSeq"));
    placeTwips(cmdNewSeq, 3700, kViewHeight + 480, 300, 300);
    connect(cmdNewSeq, &QPushButton::clicked, this, [this] { cmdNewSeq_Click(); });
    lblNewSeq = new QLabel(QStringLiteral("New Sequence"), this);
    placeTwips(lblNewSeq, 4050, kViewHeight + 520, 1400, 250);
    chkShading = new QCheckBox(QStringLiteral("Shade Areas"), this);
    chkShading->setObjectName(QStringLiteral("chkShading"));
    placeTwips(chkShading, 5500, kViewHeight + 480, 1400, 300);
    connect(chkShading, &QCheckBox::clicked, this, [this] { chkShading_Click(); });
    StatusBar1 = new QStatusBar(this);
    placeTwips(StatusBar1, 0, kViewHeight + 850, kViewWidth + 300, 300);
    Form_Load();
}

frmTAB::~frmTAB() = default;

double frmTAB::layerWidth() const
{
    return pixelsToTwips(picTAB_L0->width());
}

void frmTAB::Form_Load()
{
    StepRunner step(m_ctx.foundation, kObject, "Form_Load");
    ScalesModule &mod = scalesModule(m_ctx);
    step(1, [&] { mod.sequence.clear(); });
    step(2, [&] { InitTabLayout(mod.tabLayout, mod.tabBands); });
    step(3, [&] {
        TabStartMeasure = 1;
        TabAnnotations = NewTabAnnotationList();
    });
    step(4, [&] { DrawView(); });
}

void frmTAB::DrawView()
{
    ScalesModule &mod = scalesModule(m_ctx);
    picTAB_L0->clear();
    DrawTabView(mod.tabLayout, mod.tabBands, picTAB_L0->surface(), layerWidth(), mod.sequence, TabAnnotations, 1,
                mod.sequence.count(), m_ctx.foundation.NumStrings);
    CopyTabLayer();
}

void frmTAB::CopyTabLayer()
{
    picTAB_L0->painterSurface().flush();
    picTab->setPicture(picTAB_L0->image());
    picTab->clear();
}

void frmTAB::cmdOC_Click(int band)
{
    if (band < 1 || band > 7)
        return;
    runLogged(m_ctx.foundation, kObject, "cmdOC_Click", [&] {
        TabBand &b = scalesModule(m_ctx).tabBands[band];
        b.Open = !b.Open;
        DrawView();
    });
}

void frmTAB::chkShading_Click()
{
    scalesModule(m_ctx).tabLayout.ShadeAreas = {chkShading->isChecked(), chkShading->isChecked()};
}

void frmTAB::cmdForwardRepeat_Click()
{
    runLogged(m_ctx.foundation, kObject, "cmdForwardRepeat_Click", [&] {
        ScalesModule &mod = scalesModule(m_ctx);
        DrawForwardRepeat(mod.tabLayout, mod.tabBands, picTab->surface(), 2, m_ctx.foundation.NumStrings,
                          TabStartMeasure);
        DrawBackwardRepeat(mod.tabLayout, mod.tabBands, picTab->surface(), 3, m_ctx.foundation.NumStrings,
                           TabStartMeasure);
        picTab->update();
    });
}

void frmTAB::Command1_Click()
{
    runLogged(m_ctx.foundation, kObject, "Command1_Click", [&] {
        ScalesModule &mod = scalesModule(m_ctx);
        const auto target = m_ctx.folders().forWrite("text.tab");
        std::string error;
        if (!target || !ExportTabText(mod.tabLayout, mod.sequence, m_ctx.foundation.NumStrings, *target, &error))
            throw RuntimeError(ErrPathFileAccess, "text.tab " + error);
    });
}

void frmTAB::Command2_Click()
{
    runLogged(m_ctx.foundation, kObject, "Command2_Click", [&] {
        ScalesModule &mod = scalesModule(m_ctx);
        mod.tabLayout.FirstMeasure = 1;
        if (TabAnnotations.size() <= 2) {
            AddTabAnnotation(TabAnnotations, 14, "P.M.", 1, 1, 2, 6, 0, 0);
            AddTabAnnotation(TabAnnotations, 15, "*", 3, 3, 7, 8, 0, 0);
            AddTabAnnotation(TabAnnotations, 21, "P.H.", 2, 2, 1, 3, 0, 0);
            AddTabAnnotation(TabAnnotations, 16, "tr", 2, 2, 4, 8, 0, 0);
        }
        DrawTabAnnotations(mod.tabLayout, mod.tabBands, picTab->surface(), TabAnnotations,
                           mod.tabBands[BandAnnotations].ForeColor, 1, 3, 1, 8, 0, 0);
        picTab->update();
    });
}

void frmTAB::picTab_MouseDown(double x, double y)
{
    runLogged(m_ctx.foundation, kObject, "picTab_MouseDown", [&] {
        ScalesModule &mod = scalesModule(m_ctx);
        const TabLayout &l = mod.tabLayout;
        int band = 0;
        TabBandAt(l, x, y, band);
        if (band == BandAnnotations) {
            int m = 0, d = 0;
            TabPointToMeasure(l, x, y, m, d);
            for (size_t i = 1; i < TabAnnotations.size(); ++i) {
                const TabAnnotation &a = TabAnnotations[i];
                if (a.StartMeasure <= m && m <= a.EndMeasure && a.StartDivision <= d && d <= a.EndDivision) {
                    DrawTabAnnotations(l, mod.tabBands, picTab->surface(), TabAnnotations, 215, a.StartMeasure,
                                       a.EndMeasure, a.StartDivision, a.EndDivision, static_cast<int>(i),
                                       static_cast<int>(i));
                    break;
                }
            }
        } else if (band == BandTabStaff) {
            const double w = l.ColumnWidth, x0 = l.MeterLeft;
            const int c = static_cast<int>(std::floor((x - (x0 - w / 2)) / w));
            DrawSurface &layer = picTAB_L0->surface();
            layer.setFillStyle(FillTransparent);
            layer.setForeColor(215);
            layer.circle(c * w + x0, l.MeterTop + l.MeterHeight - l.MarkerRadius, l.MarkerRadius);
            layer.setFillStyle(FillSolid);
            CopyTabLayer();
        }
        picTab->update();
    });
}

std::string frmTAB::statusText() const
{
    return StatusBar1->currentMessage().toStdString();
}

void frmTAB::cmdNewSeq_Click()
{
    runLogged(m_ctx.foundation, kObject, "cmdNewSeq_Click", [&] {
        if (!m_clearTag) {
            m_clearTag = true;
            lblNewSeq->setText(QStringLiteral("Clear Sequence"));
            return;
        }
        m_clearTag = false;
        lblNewSeq->setText(QStringLiteral("New Sequence"));
        ScalesModule &mod = scalesModule(m_ctx);
        mod.sequence.clear();
        if (m_fretboard)
            m_fretboard->DrawFretboard2();
        picTab->clear();
        picTAB_L0->clear();
        DrawTabStaff(mod.tabLayout, picTAB_L0->surface(), layerWidth(), &picTab->surface(),
                     m_ctx.foundation.NumStrings);
        CopyTabLayer();
    });
}

void frmTAB::cmdMediaCntl_Click(int index)
{
    ScalesModule &mod = scalesModule(m_ctx);
    SequenceTransport &t = mod.transport;
    switch (index) {
    case 0:
        t.SequenceStopped = false;
        if (!m_playing) {
            DrawView();
            PlayTabSequence(1, mod.sequence.count());
        }
        break;
    default:
        TransportCommand(index, t, mod.sequence, [this](int first, int last) { PlayTabSequence(first, last); });
        break;
    }
}

void frmTAB::PlayTabSequence(int first, int last)
{
    ScalesModule &mod = scalesModule(m_ctx);
    SequencePlayer &player = sequencePlayer(m_ctx);
    const NoteSequence &seq = mod.sequence;
    auto fretboard = [this]() -> DrawSurface * { return m_fretboard ? &m_fretboard->drawSurface() : nullptr; };
    SequenceHooks hooks;
    hooks.begin = [this, fretboard] {
        if (m_fretboard)
            m_fretboard->DrawFretboardGridOnly();
        if (DrawSurface *f = fretboard())
            f->setFillStyle(FillSolid);
    };
    hooks.light = [this, &seq, &mod, fretboard](int i) {
        const NoteStep &st = seq.at(i);
        if (DrawSurface *f = fretboard()) {
            const long c = st.Label == "1" ? 215 : 0;
            f->setForeColor(c);
            f->setFillColor(c);
            f->circle(st.X, st.Y, kStepRadius);
        }
        DrawSurface &layer = picTAB_L0->surface();
        layer.setFontBold(true);
        layer.setForeColor(215);
        DrawTabNotes(mod.tabLayout, mod.tabBands, layer, seq, i, i);
        CopyTabLayer();
        if (m_fretboard)
            m_fretboard->picture()->update();
    };
    hooks.dark = [this, &seq, &mod, fretboard](int j) {
        const NoteStep &st = seq.at(j);
        if (DrawSurface *f = fretboard()) {
            f->setForeColor(15794175);
            f->setFillColor(15794175);
            f->circle(st.X, st.Y, kStepRadius);
            f->setForeColor(0);
        }
        DrawSurface &layer = picTAB_L0->surface();
        layer.setForeColor(mod.tabBands[BandTabStaff].ForeColor);
        layer.setFontBold(mod.tabBands[BandTabStaff].FontBold);
        DrawTabNotes(mod.tabLayout, mod.tabBands, layer, seq, j, j);
        StatusBar1->showMessage(QStringLiteral("M: %1  B: %2").arg(st.Measure).arg(st.Beat));
    };
    hooks.finish = [this, fretboard] {
        if (DrawSurface *f = fretboard()) {
            f->setFillStyle(FillTransparent);
            f->setForeColor(0);
            f->setFillColor(0);
        }
        picTAB_L0->surface().setForeColor(0);
        m_playing = false;
    };
    m_playing = true;
    if (!player.play(first, last, hooks))
        m_playing = false;
}

} // namespace qx
